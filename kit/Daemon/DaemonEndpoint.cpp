#include "DaemonEndpoint.h"

#include <QRegularExpression>

QString DaemonEndpoint::socketPath(const QString& serviceName)
{
    const QString overridden = qEnvironmentVariable("VISTREL_DAEMON_SOCKET");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,199}$"));
    if (!plainName.match(serviceName).hasMatch()) {
        return {};
    }
    return runtimeFolder() + QLatin1Char('/') + serviceName + QStringLiteral(".sock");
}

QStringList DaemonEndpoint::clientExecutables(const QString& bundlePath)
{
    return {bundlePath +
                QStringLiteral("/Contents/Resources/VistrelWallpaper.app/Contents/MacOS/VistrelWallpaper"),
            bundlePath + QStringLiteral("/Contents/MacOS/vistrel-daemon-ctl")};
}
