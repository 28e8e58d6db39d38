#include "FileSystemError.h"

#include <QFileInfo>
#include <cstring>

FileSystemError::FileSystemError(Operation operation, QString path, int errorNumber)
    : operation_(operation), path_(std::move(path)), errorNumber_(errorNumber)
{
}

QString FileSystemError::localizedDescription() const
{
    const QString name = QFileInfo(path_).fileName();
    const QString reason = QString::fromLocal8Bit(std::strerror(errorNumber_));
    return operation_ == Operation::read
               ? QStringLiteral("The file “%1” couldn’t be opened: %2.").arg(name, reason)
               : QStringLiteral("The file “%1” couldn’t be saved: %2.").arg(name, reason);
}

QString FileSystemError::typeName() const
{
    return QStringLiteral("FileSystemError");
}

int FileSystemError::code() const
{
    return errorNumber_;
}
