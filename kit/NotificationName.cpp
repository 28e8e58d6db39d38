#include "NotificationName.h"

const QString& NotificationName::terminateClient()
{
    // Made once, safely when first uses race.
    static const QString name = QStringLiteral("com.norvane.Vistrel.TerminateClient");
    return name;
}
