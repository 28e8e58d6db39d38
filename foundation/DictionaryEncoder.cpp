#include "DictionaryEncoder.h"

#include "JsonVariant.h"

QVariantMap DictionaryEncoder::dictionary(const QJsonValue& json)
{
    if (!json.isObject()) {
        throw EncodingError(EncodingError::Kind::invalidValue, {},
                            QStringLiteral("Top-level value did not encode as a dictionary."));
    }
    return JsonVariant::fromJson(json, JsonVariant::Bytes::refuse).toMap();
}
