#include "CancellationError.h"

QString CancellationError::localizedDescription() const
{
    return QStringLiteral("The operation was cancelled");
}

QString CancellationError::typeName() const
{
    return QStringLiteral("CancellationError");
}
