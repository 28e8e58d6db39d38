#pragma once

#include "JsonCoding.h"

#include <QVariantMap>

// Turns a codable value into a property-list dictionary by way of its JSON form: dates are seconds
// since 2001-01-01 as numbers, bytes are Base64 strings, non-finite numbers are refused and keys stay
// as the value writes them.
class DictionaryEncoder {
public:
    // Throws EncodingError when the value cannot be encoded or does not encode as an object.
    template <typename T> QVariantMap encode(const T& value) const
    {
        return dictionary(JsonCoding<T>::encode(value));
    }

private:
    static QVariantMap dictionary(const QJsonValue& json);
};
