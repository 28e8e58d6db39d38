/*
 * Splits a name at its last dot; without one, lastIndexOf() gives -1, so the whole name is the
 * member and the path is "/".
 */
#include "DistributedNotificationSignal.h"

#include <algorithm>

DistributedNotificationSignal DistributedNotificationSignal::forName(const QString& notificationName)
{
    const qsizetype dot = notificationName.lastIndexOf(QLatin1Char('.'));
    DistributedNotificationSignal result;
    result.interface = notificationName.left(std::max<qsizetype>(dot, 0));
    result.member = notificationName.mid(dot + 1);
    result.path = QLatin1Char('/') + QString(result.interface).replace(QLatin1Char('.'), QLatin1Char('/'));
    return result;
}
