#include "DictionaryDecoder.h"

#include "JsonVariant.h"

QJsonValue DictionaryDecoder::json(const QVariantMap& map)
{
    return JsonVariant::toJson(map, JsonVariant::Bytes::refuse);
}
