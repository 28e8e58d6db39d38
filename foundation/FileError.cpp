#include "FileError.h"

#include <cstring>

namespace {

const char* verb(FileError::Operation operation)
{
    switch (operation) {
    case FileError::Operation::create:
        return "create";
    case FileError::Operation::copy:
        return "copy";
    case FileError::Operation::remove:
        return "remove";
    case FileError::Operation::list:
        return "list";
    }
    return "use";
}

} // namespace

FileError::FileError(Operation operation, QString path, int errorNumber)
    : operation_(operation), path_(std::move(path)), errorNumber_(errorNumber)
{
}

QString FileError::localizedDescription() const
{
    return QStringLiteral("Unable to %1 “%2”: %3")
        .arg(QLatin1String(verb(operation_)), path_, QString::fromLocal8Bit(std::strerror(errorNumber_)));
}

QString FileError::typeName() const
{
    return QStringLiteral("FileError");
}

QString FileError::description() const
{
    return QStringLiteral("%1(path: \"%2\", errno: %3)")
        .arg(QLatin1String(verb(operation_)), path_, QString::number(errorNumber_));
}

int FileError::code() const
{
    return errorNumber_;
}
