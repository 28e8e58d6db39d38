#pragma once

#include <QString>
#include <QStringList>

// Where the daemon listens and who may talk to it; both sides derive them the same way.
class DaemonEndpoint {
public:
    DaemonEndpoint() = delete;

    static QString defaultIdentifier() { return QStringLiteral("com.norvane.VistrelDaemon"); }
    // The root-owned folder that holds the socket.
    static QString runtimeFolder() { return QStringLiteral("/run/vistrel"); }

    // VISTREL_DAEMON_SOCKET when set; otherwise "<runtime folder>/<service name>.sock". A service name
    // that is no plain file name (a "/", a leading dot, other characters) gives an empty path.
    static QString socketPath(const QString& serviceName);

    // The installed clients of the bundle holding the daemon: the wallpaper agent, and the developer
    // client where it is installed beside the programs.
    static QStringList clientExecutables(const QString& bundlePath);
};
