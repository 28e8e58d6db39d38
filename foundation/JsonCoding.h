#pragma once

#include "DecodingError.h"
#include "EncodingError.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProperty>
#include <QString>
#include <cmath>
#include <concepts>
#include <optional>
#include <utility>

// The error for a JSON value of the wrong kind: valueNotFound for null, typeMismatch otherwise.
inline DecodingError jsonMismatch(const QString& expected, const QJsonValue& found, const QString& codingPath)
{
    if (found.isNull() || found.isUndefined()) {
        return DecodingError(DecodingError::Kind::valueNotFound, codingPath,
                             QStringLiteral("Expected %1 value but found null instead.").arg(expected));
    }
    QString kind;
    switch (found.type()) {
    case QJsonValue::Bool:
        kind = QStringLiteral("a bool");
        break;
    case QJsonValue::Double:
        kind = QStringLiteral("a number");
        break;
    case QJsonValue::String:
        kind = QStringLiteral("a string");
        break;
    case QJsonValue::Array:
        kind = QStringLiteral("an array");
        break;
    default:
        kind = QStringLiteral("a dictionary");
        break;
    }
    return DecodingError(DecodingError::Kind::typeMismatch, codingPath,
                         QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, kind));
}

// Standard Base64 with padding; none for any other character or a missing pad.
inline std::optional<QByteArray> decodeBase64Strictly(const QString& text)
{
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.size() % 4 != 0) {
        return std::nullopt;
    }
    return *decoded;
}

// How one type is written to and read from JSON. Dates are seconds since 2001-01-01 00:00 UTC as a
// number, bytes are standard Base64 text, numbers that are not finite cannot be written, and keys are
// written as given. Types of our own take part through `toJson()` and a static `fromJson()`, which
// may take the coding path of the value as a second argument for its error messages.
//
// `encode` may give an undefined value, meaning "nothing to write": a field holding it writes no key.
// A specialisation may offer `missing()`, the value of a field whose key is absent; without it an
// absent key is a keyNotFound error.
template <typename T> struct JsonCoding {
    static QJsonValue encode(const T& value) { return QJsonValue(value.toJson()); }

    static T decode(const QJsonValue& json, const QString& codingPath)
    {
        if constexpr (requires { T::fromJson(json, codingPath); }) {
            return T::fromJson(json, codingPath);
        } else if constexpr (requires { T::fromJson(json); }) {
            return T::fromJson(json);
        } else {
            if (!json.isObject()) {
                throw jsonMismatch(QStringLiteral("Dictionary<String, Any>"), json, codingPath);
            }
            if constexpr (requires { T::fromJson(json.toObject(), codingPath); }) {
                return T::fromJson(json.toObject(), codingPath);
            } else {
                return T::fromJson(json.toObject());
            }
        }
    }
};

template <> struct JsonCoding<bool> {
    static QJsonValue encode(bool value) { return value; }
    static bool decode(const QJsonValue& json, const QString& codingPath)
    {
        if (!json.isBool()) {
            throw jsonMismatch(QStringLiteral("Bool"), json, codingPath);
        }
        return json.toBool();
    }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct JsonCoding<T> {
    static QJsonValue encode(T value) { return qint64(value); }
    static T decode(const QJsonValue& json, const QString& codingPath)
    {
        if (!json.isDouble()) {
            throw jsonMismatch(QStringLiteral("Int"), json, codingPath);
        }
        // toInteger() gives its default for a number without an exact integer value.
        const qint64 integer = json.toInteger(0);
        if (integer != json.toInteger(1) || !std::in_range<T>(integer)) {
            throw DecodingError(
                DecodingError::Kind::dataCorrupted, codingPath,
                QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(json.toDouble()));
        }
        return T(integer);
    }
};

template <> struct JsonCoding<double> {
    static QJsonValue encode(double value)
    {
        if (!std::isfinite(value)) {
            throw EncodingError(EncodingError::Kind::invalidValue, {},
                                QStringLiteral("Unable to encode Double.%1 directly in JSON.")
                                    .arg(std::isnan(value) ? QStringLiteral("nan")
                                                           : (value > 0 ? QStringLiteral("infinity")
                                                                        : QStringLiteral("-infinity"))));
        }
        return value;
    }
    static double decode(const QJsonValue& json, const QString& codingPath)
    {
        if (!json.isDouble()) {
            throw jsonMismatch(QStringLiteral("Double"), json, codingPath);
        }
        return json.toDouble();
    }
};

template <> struct JsonCoding<QString> {
    static QJsonValue encode(const QString& value) { return value; }
    static QString decode(const QJsonValue& json, const QString& codingPath)
    {
        if (!json.isString()) {
            throw jsonMismatch(QStringLiteral("String"), json, codingPath);
        }
        return json.toString();
    }
};

template <> struct JsonCoding<QByteArray> {
    static QJsonValue encode(const QByteArray& value) { return QString::fromLatin1(value.toBase64()); }
    static QByteArray decode(const QJsonValue& json, const QString& codingPath)
    {
        const QString text = JsonCoding<QString>::decode(json, codingPath);
        const std::optional<QByteArray> decoded = decodeBase64Strictly(text);
        if (!decoded) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, codingPath,
                                QStringLiteral("Encountered Data is not valid Base64."));
        }
        return *decoded;
    }
};

template <> struct JsonCoding<QDateTime> {
    // 2001-01-01 00:00:00 UTC in milliseconds since 1970.
    static constexpr qint64 referenceDateMilliseconds = 978307200000;

    static QJsonValue encode(const QDateTime& value)
    {
        if (!value.isValid()) {
            throw EncodingError(EncodingError::Kind::invalidValue, {}, QStringLiteral("Invalid date."));
        }
        return double(value.toMSecsSinceEpoch() - referenceDateMilliseconds) / 1000.0;
    }
    static QDateTime decode(const QJsonValue& json, const QString& codingPath)
    {
        const double seconds = JsonCoding<double>::decode(json, codingPath);
        return QDateTime::fromMSecsSinceEpoch(qRound64(seconds * 1000.0) + referenceDateMilliseconds,
                                              Qt::UTC);
    }
};

// An absent optional writes nothing; an absent key or null reads as none.
template <typename T> struct JsonCoding<std::optional<T>> {
    static QJsonValue encode(const std::optional<T>& value)
    {
        return value ? JsonCoding<T>::encode(*value) : QJsonValue(QJsonValue::Undefined);
    }
    static std::optional<T> decode(const QJsonValue& json, const QString& codingPath)
    {
        if (json.isNull() || json.isUndefined()) {
            return std::nullopt;
        }
        return JsonCoding<T>::decode(json, codingPath);
    }
    static std::optional<T> missing() { return std::nullopt; }
};

template <typename T> struct JsonCoding<QList<T>> {
    static QJsonValue encode(const QList<T>& values)
    {
        QJsonArray array;
        for (const T& value : values) {
            const QJsonValue json = JsonCoding<T>::encode(value);
            array.append(json.isUndefined() ? QJsonValue(QJsonValue::Null) : json);
        }
        return array;
    }
    static QList<T> decode(const QJsonValue& json, const QString& codingPath)
    {
        if (!json.isArray()) {
            throw jsonMismatch(QStringLiteral("Array<Any>"), json, codingPath);
        }
        const QJsonArray array = json.toArray();
        QList<T> values;
        values.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            values.append(
                JsonCoding<T>::decode(array.at(i), QStringLiteral("%1[%2]").arg(codingPath).arg(i)));
        }
        return values;
    }
};

// A published value (a bindable property's storage) is written as its bare current value.
template <typename T> struct JsonCoding<QProperty<T>> {
    static QJsonValue encode(const QProperty<T>& property) { return JsonCoding<T>::encode(property.value()); }
    static QProperty<T> decode(const QJsonValue& json, const QString& codingPath)
    {
        return QProperty<T>(JsonCoding<T>::decode(json, codingPath));
    }
};

// Writes `value` under `key`, or nothing when its coding has nothing to write.
template <typename T> void encodeField(QJsonObject& object, const QString& key, const T& value)
{
    const QJsonValue json = JsonCoding<T>::encode(value);
    if (!json.isUndefined()) {
        object.insert(key, json);
    }
}

// Reads the field under `key`; `codingPath` is the path of `object` itself, for error messages.
template <typename T>
T decodeField(const QJsonObject& object, const QString& key, const QString& codingPath = {})
{
    const QString fieldPath = codingPath.isEmpty() ? key : codingPath + QLatin1Char('.') + key;
    const QJsonValue json = object.value(key);
    if (json.isUndefined()) {
        if constexpr (requires { JsonCoding<T>::missing(); }) {
            return JsonCoding<T>::missing();
        } else {
            throw DecodingError(DecodingError::Kind::keyNotFound, fieldPath,
                                QStringLiteral("No value associated with key \"%1\".").arg(key));
        }
    }
    return JsonCoding<T>::decode(json, fieldPath);
}
