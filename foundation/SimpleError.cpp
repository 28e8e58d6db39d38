#include "SimpleError.h"

SimpleError::SimpleError(QString message) : message_(std::move(message)) {}

QString SimpleError::localizedDescription() const
{
    return message_;
}

QString SimpleError::typeName() const
{
    return QStringLiteral("SimpleError");
}

QString SimpleError::description() const
{
    return QStringLiteral("error(\"%1\")").arg(message_);
}
