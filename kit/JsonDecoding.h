#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>

// Strict reading of JSON values; every failure throws DecodingError with the coding path.
namespace JsonDecoding {

// A JSON object or array; anything else is data corrupted.
QJsonValue parse(const QByteArray& data);

QJsonObject object(const QJsonValue& value, const QString& path);
QJsonArray array(const QJsonValue& value, const QString& path);

// Required members: a missing key is keyNotFound, null is valueNotFound, another kind typeMismatch.
QString requiredString(const QJsonObject& object, const QString& key, const QString& path);
// A JSON number that is a whole signed 64-bit integer.
qint64 requiredInt64(const QJsonObject& object, const QString& key, const QString& path);

// Optional members: a missing key or null is nothing; another kind still fails.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key, const QString& path);
// Bytes written as Base64 text.
std::optional<QByteArray> optionalBase64(const QJsonObject& object, const QString& key, const QString& path);

} // namespace JsonDecoding
