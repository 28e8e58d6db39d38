#include "UpdateError.h"

UpdateError::UpdateError(QString message) : message_(std::move(message)) {}

QString UpdateError::localizedDescription() const
{
    return message_;
}

QString UpdateError::typeName() const
{
    return QStringLiteral("UpdateError");
}

QString UpdateError::description() const
{
    return QStringLiteral("UpdateError(\"%1\")").arg(message_);
}
