#include "BuildConfiguration.h"

QString suffix(BuildConfiguration configuration)
{
    return configuration == BuildConfiguration::_debug ? QStringLiteral("-debug") : QString();
}
