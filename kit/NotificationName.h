#pragma once

#include <QString>

// Names of the distributed notifications the programs exchange.
class NotificationName {
public:
    NotificationName() = delete;

    // "com.norvane.Vistrel.TerminateClient": the main application asks wallpaper clients to quit.
    // Its argument is the text of the process identifiers that must quit, in decimal, joined by ",".
    static const QString& terminateClient();
};
