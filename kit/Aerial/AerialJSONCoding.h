#pragma once

#include "AerialJSONValue.h"
#include "DecodingError.h"

#include <QStringList>
#include <optional>

// Strict reading of the typed manifest model: a missing member or one of the wrong kind is an error
// naming its coding path, as a standard decoder reports it.
namespace AerialJSONCoding {

inline QString memberPath(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

inline const AerialJSONValue& requireObject(const AerialJSONValue& value, const QString& path)
{
    if (!value.isObject()) {
        throw DecodingError(
            DecodingError::Kind::typeMismatch, path,
            QStringLiteral("Expected to decode Dictionary<String, Any> but found another kind."));
    }
    return value;
}

inline const AerialJSONValue* optionalMember(const AerialJSONValue& object, const QString& key)
{
    const AerialJSONValue* value = object.find(key);
    return value && !value->isNull() ? value : nullptr;
}

inline const AerialJSONValue& requireMember(const AerialJSONValue& object, const QString& key,
                                            const QString& path)
{
    const AerialJSONValue* value = object.find(key);
    if (!value) {
        throw DecodingError(DecodingError::Kind::keyNotFound, path,
                            QStringLiteral("No value associated with key \"%1\".").arg(key));
    }
    if (value->isNull()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, memberPath(path, key),
                            QStringLiteral("Expected a value but found null instead."));
    }
    return *value;
}

[[noreturn]] inline void mismatch(const QString& path, const char* expected)
{
    throw DecodingError(
        DecodingError::Kind::typeMismatch, path,
        QStringLiteral("Expected to decode %1 but found another kind.").arg(QLatin1String(expected)));
}

inline QString asString(const AerialJSONValue& value, const QString& path)
{
    if (!value.isString()) {
        mismatch(path, "String");
    }
    return value.toString();
}

inline qint64 asInteger(const AerialJSONValue& value, const QString& path)
{
    if (!value.isInteger()) {
        mismatch(path, "Int64");
    }
    return value.toInteger();
}

inline bool asBool(const AerialJSONValue& value, const QString& path)
{
    if (!value.isBool()) {
        mismatch(path, "Bool");
    }
    return value.toBool();
}

inline QStringList asStringList(const AerialJSONValue& value, const QString& path)
{
    if (!value.isArray()) {
        mismatch(path, "Array<String>");
    }
    QStringList list;
    int index = 0;
    for (const AerialJSONValue& element : value.elements()) {
        list.append(asString(element, memberPath(path, QStringLiteral("Index %1").arg(index++))));
    }
    return list;
}

inline QString requireString(const AerialJSONValue& object, const QString& key, const QString& path)
{
    return asString(requireMember(object, key, path), memberPath(path, key));
}

inline qint64 requireInteger(const AerialJSONValue& object, const QString& key, const QString& path)
{
    return asInteger(requireMember(object, key, path), memberPath(path, key));
}

inline bool requireBool(const AerialJSONValue& object, const QString& key, const QString& path)
{
    return asBool(requireMember(object, key, path), memberPath(path, key));
}

inline std::optional<QString> optionalString(const AerialJSONValue& object, const QString& key,
                                             const QString& path)
{
    const AerialJSONValue* value = optionalMember(object, key);
    return value ? std::optional<QString>(asString(*value, memberPath(path, key))) : std::nullopt;
}

inline AerialJSONValue stringArray(const QStringList& list)
{
    AerialJSONValue array = AerialJSONValue::array();
    for (const QString& text : list) {
        array.append(text);
    }
    return array;
}

} // namespace AerialJSONCoding
