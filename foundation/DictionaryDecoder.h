#pragma once

#include "JsonCoding.h"

#include <QVariantMap>

// Turns a property-list dictionary back into a codable value by way of JSON, with the coding rules of
// DictionaryEncoder.
class DictionaryDecoder {
public:
    // Throws EncodingError when the map holds a value JSON cannot represent (a date, a URL, a byte
    // string, a number that is not finite), and DecodingError when the value does not decode.
    template <typename T> T decode(const QVariantMap& map) const
    {
        return JsonCoding<T>::decode(json(map), {});
    }

private:
    static QJsonValue json(const QVariantMap& map);
};
