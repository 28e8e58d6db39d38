#pragma once

#include <QString>

// The session-bus signal that carries a distributed notification: the name's last dotted piece is
// the member, the rest the interface, and the interface with "/" for "." the object path. The one
// argument is a string ("com.norvane.Vistrel.TerminateClient" → interface "com.norvane.Vistrel",
// path "/com/norvane/Vistrel", member "TerminateClient").
struct DistributedNotificationSignal {
    QString interface;
    QString path;
    QString member;

    static constexpr const char* argumentSignature = "s";

    static DistributedNotificationSignal forName(const QString& notificationName);

    bool operator==(const DistributedNotificationSignal&) const = default;
};
