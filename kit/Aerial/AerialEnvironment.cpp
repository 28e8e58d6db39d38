#include "AerialEnvironment.h"

#include <QVersionNumber>

int AerialEnvironment::emulatedSystemMajorVersion()
{
    return emulatedSystemVersion().majorVersion();
}

QVersionNumber AerialEnvironment::emulatedSystemVersion()
{
    const QVersionNumber version = QVersionNumber::fromString(qEnvironmentVariable("VISTREL_SYSTEM_VERSION"));
    if (version.isNull() || version.majorVersion() <= 0) {
        return QVersionNumber(26, 0, 0);
    }
    return QVersionNumber(version.majorVersion(), version.minorVersion(), version.microVersion());
}
