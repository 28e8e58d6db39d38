#pragma once

#include "JsonCoding.h"

#include <QVariantMap>
#include <initializer_list>
#include <utility>

// A property-list dictionary carried as one field of a coded value. Its coded form is one byte string:
// compact JSON text of the dictionary in which every byte string, at any depth, is the object
// {"type": "data", "base64": <Base64 text>}. In JSON that byte string is itself Base64 text.
class CodableDictionary {
public:
    CodableDictionary() = default;
    explicit CodableDictionary(QVariantMap dict) : dict(std::move(dict)) {}
    // Two equal keys are a programming error and stop the program.
    CodableDictionary(std::initializer_list<std::pair<QString, QVariant>> entries);

    QVariantMap dict;

    bool operator==(const CodableDictionary&) const = default;

    // Throws EncodingError when the dictionary holds a value JSON cannot represent.
    QJsonValue toJson() const;
    // Throws DecodingError, with "Expected top-level JSON object" when the text is not an object.
    static CodableDictionary fromJson(const QJsonValue& json, const QString& codingPath = {});
};
