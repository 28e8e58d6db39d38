#include "IdentifierError.h"

IdentifierError::IdentifierError(QString identifier, QString reason)
    : identifier_(std::move(identifier)), reason_(std::move(reason))
{
}

QString IdentifierError::localizedDescription() const
{
    return QStringLiteral("Invalid identifier \"%1\": %2").arg(identifier_, reason_);
}

QString IdentifierError::typeName() const
{
    return QStringLiteral("IdentifierError");
}
