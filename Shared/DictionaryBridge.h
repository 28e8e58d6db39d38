#pragma once

#include "PreferenceBridge.h"

#include <QJsonObject>
#include <QVariantMap>

// Stores a coded value as a property-list dictionary made through its JSON form, so both programs read
// the same structure: JSON objects become dictionaries, arrays arrays, strings, numbers and Booleans
// stay what they are.
class DictionaryCoding {
public:
    // Throws PreferencesError for a number that is not finite, which JSON cannot hold.
    static QVariantMap toDictionary(const QJsonObject& object);
    // None for anything but a dictionary with string keys.
    static std::optional<QJsonObject> toObject(const QVariant& stored);
};

// The preferences bridge of a type with toJson() and fromJson(value, problems).
template <typename T> struct DictionaryBridge {
    static QVariant serialize(const T& value) { return DictionaryCoding::toDictionary(value.toJson()); }

    static std::optional<T> deserialize(const QVariant& stored, QStringList& problems)
    {
        const std::optional<QJsonObject> object = DictionaryCoding::toObject(stored);
        if (!object) {
            problems << QStringLiteral("the stored value is not a dictionary");
            return std::nullopt;
        }
        try {
            return T::fromJson(*object, &problems);
        } catch (const Error& error) {
            problems << error.description();
            return std::nullopt;
        }
    }
};
