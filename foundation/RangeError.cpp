#include "RangeError.h"

RangeError::RangeError(QString message) : message_(std::move(message)) {}

QString RangeError::localizedDescription() const
{
    return message_;
}

QString RangeError::typeName() const
{
    return QStringLiteral("RangeError");
}
