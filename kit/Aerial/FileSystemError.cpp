#include "FileSystemError.h"

#include <cstring>

FileSystemError::FileSystemError(QString operation, QString path, int errorNumber)
    : operation_(std::move(operation)), path_(std::move(path)),
      reason_(QString::fromLocal8Bit(strerror(errorNumber))), errorNumber_(errorNumber)
{
}

FileSystemError::FileSystemError(QString operation, QString path, QString reason)
    : operation_(std::move(operation)), path_(std::move(path)), reason_(std::move(reason))
{
}

QString FileSystemError::localizedDescription() const
{
    return QStringLiteral("Could not %1 %2: %3").arg(operation_, path_, reason_);
}
