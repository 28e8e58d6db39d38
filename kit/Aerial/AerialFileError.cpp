#include "AerialFileError.h"

#include <cstring>

AerialFileError::AerialFileError(QString operation, QString path, int errorNumber)
    : operation_(std::move(operation)), path_(std::move(path)),
      reason_(QString::fromLocal8Bit(strerror(errorNumber))), errorNumber_(errorNumber)
{
}

AerialFileError::AerialFileError(QString operation, QString path, QString reason)
    : operation_(std::move(operation)), path_(std::move(path)), reason_(std::move(reason))
{
}

QString AerialFileError::localizedDescription() const
{
    return QStringLiteral("Could not %1 %2: %3").arg(operation_, path_, reason_);
}
