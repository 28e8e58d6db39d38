#include "AerialEnvironment.h"

#include <QVersionNumber>

int AerialEnvironment::emulatedSystemMajorVersion()
{
    const QVersionNumber version = QVersionNumber::fromString(qEnvironmentVariable("VISTREL_SYSTEM_VERSION"));
    return version.isNull() || version.majorVersion() <= 0 ? 26 : version.majorVersion();
}
