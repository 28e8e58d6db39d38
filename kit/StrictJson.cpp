#include "StrictJson.h"

#include "DecodingError.h"

#include <cmath>

double StrictJson::number(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined()) {
        throw DecodingError(DecodingError::Kind::keyNotFound, key,
                            QStringLiteral("No value associated with key \"%1\".").arg(key));
    }
    if (value.isNull()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, key,
                            QStringLiteral("Expected a number value but found null instead."));
    }
    if (!value.isDouble()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, key,
                            QStringLiteral("Expected to decode a number but found another value instead."));
    }
    return value.toDouble();
}

qint64 StrictJson::integer(const QJsonObject& json, const QString& key)
{
    const double value = number(json, key);
    // Beyond 2^53 a JSON number no longer names one integer.
    if (value != std::trunc(value) || std::abs(value) > 9007199254740992.0) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, key,
                            QStringLiteral("Parsed JSON number <%1> does not fit in Int64.").arg(value));
    }
    return qint64(value);
}
