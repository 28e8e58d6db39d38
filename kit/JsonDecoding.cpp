#include "JsonDecoding.h"

#include "DecodingError.h"

#include <QJsonDocument>
#include <QVariant>
#include <cmath>

namespace JsonDecoding {

namespace {

QString memberPath(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

[[noreturn]] void mismatch(const QString& path, const QString& expected)
{
    throw DecodingError(
        DecodingError::Kind::typeMismatch, path,
        QStringLiteral("Expected to decode %1 but found another value instead.").arg(expected));
}

QJsonValue required(const QJsonObject& object, const QString& key, const QString& path)
{
    // One lookup: the decoding of a period's thousands of entries spends much of its time here.
    const auto found = object.constFind(key);
    if (found == object.constEnd()) {
        throw DecodingError(DecodingError::Kind::keyNotFound, path,
                            QStringLiteral("No value associated with key \"%1\".").arg(key));
    }
    const QJsonValue value = *found;
    if (value.isNull()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, memberPath(path, key),
                            QStringLiteral("Expected a value but found null instead."));
    }
    return value;
}

std::optional<QJsonValue> optional(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    return value;
}

QString string(const QJsonValue& value, const QString& path)
{
    if (!value.isString()) {
        mismatch(path, QStringLiteral("String"));
    }
    return value.toString();
}

} // namespace

QJsonValue parse(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, QString(),
                            QStringLiteral("The given data was not valid JSON: %1").arg(error.errorString()));
    }
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QJsonObject object(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) {
        mismatch(path, QStringLiteral("Dictionary"));
    }
    return value.toObject();
}

QJsonArray array(const QJsonValue& value, const QString& path)
{
    if (!value.isArray()) {
        mismatch(path, QStringLiteral("Array"));
    }
    return value.toArray();
}

QString requiredString(const QJsonObject& object, const QString& key, const QString& path)
{
    return string(required(object, key, path), memberPath(path, key));
}

qint64 requiredInt64(const QJsonObject& object, const QString& key, const QString& path)
{
    const QJsonValue value = required(object, key, path);
    if (!value.isDouble()) {
        mismatch(memberPath(path, key), QStringLiteral("Int64"));
    }
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong) {
        return number.toLongLong();
    }
    const double real = number.toDouble();
    // 2^63 is the first double beyond the range.
    if (std::trunc(real) != real || real < -9223372036854775808.0 || real >= 9223372036854775808.0) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, memberPath(path, key),
                            QStringLiteral("Parsed JSON number <%1> does not fit in Int64.").arg(real));
    }
    return qint64(real);
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key, const QString& path)
{
    const std::optional<QJsonValue> value = optional(object, key);
    if (!value) {
        return std::nullopt;
    }
    return string(*value, memberPath(path, key));
}

std::optional<QByteArray> optionalBase64(const QJsonObject& object, const QString& key, const QString& path)
{
    const std::optional<QString> text = optionalString(object, key, path);
    if (!text) {
        return std::nullopt;
    }
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, memberPath(path, key),
                            QStringLiteral("Encountered Data is not valid Base64."));
    }
    return decoded.decoded;
}

} // namespace JsonDecoding
