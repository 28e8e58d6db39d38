#include "MediaEncodeError.h"

MediaEncodeError::MediaEncodeError(Stage stage, QString reason) : stage_(stage), reason_(std::move(reason)) {}

QString MediaEncodeError::localizedDescription() const
{
    return reason_;
}

QString MediaEncodeError::typeName() const
{
    return QStringLiteral("MediaEncodeError");
}
