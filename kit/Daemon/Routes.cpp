/*
 * Holds each route in a static local, initialised once even when threads race to the first call,
 * so handler and caller share one name.
 */
#include "Routes.h"

namespace Routes {

const IpcRoute<QString, QString>& ping()
{
    static const IpcRoute<QString, QString> route{QStringLiteral("ping")};
    return route;
}

const IpcRoute<IpcNone, bool>& fixLegacyFilePermissions()
{
    static const IpcRoute<IpcNone, bool> route{QStringLiteral("fixLegacyFilePermissions")};
    return route;
}

const IpcRoute<IpcNone, bool>& killIdleassetsd()
{
    static const IpcRoute<IpcNone, bool> route{QStringLiteral("killIdleassetsd")};
    return route;
}

} // namespace Routes
