#include "EncodingError.h"

EncodingError::EncodingError(Kind kind, QString codingPath, QString debugDescription)
    : kind_(kind), codingPath_(std::move(codingPath)), debugDescription_(std::move(debugDescription))
{
}

QString EncodingError::localizedDescription() const
{
    return QStringLiteral("The data couldn’t be written because it isn’t in the correct format.");
}

QString EncodingError::typeName() const
{
    return QStringLiteral("EncodingError");
}

QString EncodingError::description() const
{
    return QStringLiteral("invalidValue(codingPath: \"%1\", debugDescription: \"%2\")")
        .arg(codingPath_, debugDescription_);
}

int EncodingError::code() const
{
    return 4866;
}
