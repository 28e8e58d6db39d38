#include "DecodingError.h"

namespace {

QString kindName(DecodingError::Kind kind)
{
    switch (kind) {
    case DecodingError::Kind::typeMismatch:
        return QStringLiteral("typeMismatch");
    case DecodingError::Kind::valueNotFound:
        return QStringLiteral("valueNotFound");
    case DecodingError::Kind::keyNotFound:
        return QStringLiteral("keyNotFound");
    case DecodingError::Kind::dataCorrupted:
        return QStringLiteral("dataCorrupted");
    }
    return {};
}

} // namespace

DecodingError::DecodingError(Kind kind, QString codingPath, QString debugDescription)
    : kind_(kind), codingPath_(std::move(codingPath)), debugDescription_(std::move(debugDescription))
{
}

QString DecodingError::localizedDescription() const
{
    // The wording of the platform's coding errors.
    switch (kind_) {
    case Kind::keyNotFound:
    case Kind::valueNotFound:
        return QStringLiteral("The data couldn’t be read because it is missing.");
    case Kind::typeMismatch:
    case Kind::dataCorrupted:
        break;
    }
    return QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");
}

QString DecodingError::typeName() const
{
    return QStringLiteral("DecodingError");
}

QString DecodingError::description() const
{
    return QStringLiteral("%1(codingPath: \"%2\", debugDescription: \"%3\")")
        .arg(kindName(kind_), codingPath_, debugDescription_);
}

int DecodingError::code() const
{
    return kind_ == Kind::keyNotFound || kind_ == Kind::valueNotFound ? 4865 : 4864;
}
