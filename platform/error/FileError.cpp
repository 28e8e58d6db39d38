#include "FileError.h"

#include <cstring>

namespace {

QString verb(FileError::Operation operation)
{
    switch (operation) {
    case FileError::Operation::read:
        return QStringLiteral("read");
    case FileError::Operation::write:
        return QStringLiteral("write");
    case FileError::Operation::create:
        return QStringLiteral("create");
    case FileError::Operation::copy:
        return QStringLiteral("copy");
    case FileError::Operation::move:
        return QStringLiteral("move");
    case FileError::Operation::replace:
        return QStringLiteral("replace");
    case FileError::Operation::remove:
        return QStringLiteral("remove");
    case FileError::Operation::list:
        return QStringLiteral("list");
    case FileError::Operation::link:
        return QStringLiteral("link");
    case FileError::Operation::lock:
        return QStringLiteral("lock");
    case FileError::Operation::changeMode:
        return QStringLiteral("change the mode of");
    case FileError::Operation::setModificationDate:
        return QStringLiteral("set the modification date of");
    }
    return QStringLiteral("use");
}

} // namespace

FileError::FileError(Operation operation, QString path, int errorNumber)
    : operation_(operation), path_(std::move(path)),
      reason_(QString::fromLocal8Bit(std::strerror(errorNumber))), errorNumber_(errorNumber)
{
}

FileError::FileError(Operation operation, QString path, QString reason)
    : operation_(operation), path_(std::move(path)), reason_(std::move(reason))
{
}

QString FileError::localizedDescription() const
{
    return QStringLiteral("Could not %1 %2: %3").arg(verb(operation_), path_, reason_);
}

QString FileError::typeName() const
{
    return QStringLiteral("FileError");
}

QString FileError::description() const
{
    return QStringLiteral("%1(path: \"%2\", errno: %3)").arg(verb(operation_), path_).arg(errorNumber_);
}

int FileError::code() const
{
    return errorNumber_;
}
