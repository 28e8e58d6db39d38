#pragma once

#include <QJsonValue>
#include <QVariant>

// Strict conversion between property-list values (QVariant trees) and JSON. Qt's own conversion
// quietly turns dates, URLs and non-finite numbers into something else; here they are errors.
class JsonVariant {
public:
    enum class Bytes {
        // A byte string has no JSON form.
        refuse,
        // A byte string becomes {"type": "data", "base64": <Base64 text>}, and such an object with valid
        // Base64 text becomes a byte string again.
        mark,
    };

    // Throws EncodingError for a value JSON cannot represent.
    static QJsonValue toJson(const QVariant& value, Bytes bytes);
    // Strings, numbers (integers as qint64), booleans, null (std::nullptr_t), lists and maps.
    static QVariant fromJson(const QJsonValue& json, Bytes bytes);
};
