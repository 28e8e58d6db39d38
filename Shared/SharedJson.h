#pragma once

#include "DecodingError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>

// The JSON forms both programs share: UUIDs as 36 upper-case characters, URLs as their absolute string,
// dates as seconds since 2001-01-01 00:00:00 UTC. Readers throw DecodingError.
namespace SharedJson {

QString uuidString(const QUuid& uuid);
// The 36-character form, in either letter case.
std::optional<QUuid> parseUuid(const QString& text);
QString urlString(const QUrl& url);
std::optional<QUrl> parseUrl(const QString& text);
double secondsSinceReferenceDate(const QDateTime& date);
QDateTime dateFromReferenceSeconds(double seconds);
// A JSON number with no fraction that fits 64 bits.
std::optional<qint64> integer(const QJsonValue& value);

QJsonObject requireObject(const QJsonValue& value, const QString& codingPath);
QJsonValue requireValue(const QJsonObject& object, const QString& key, const QString& codingPath);
QString requireString(const QJsonObject& object, const QString& key, const QString& codingPath);
QUrl requireUrl(const QJsonObject& object, const QString& key, const QString& codingPath);
QUuid requireUuid(const QJsonObject& object, const QString& key, const QString& codingPath);
double requireNumber(const QJsonObject& object, const QString& key, const QString& codingPath);
// Absent or null gives none; a present value of another type throws.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key,
                                      const QString& codingPath);
std::optional<double> optionalNumber(const QJsonObject& object, const QString& key,
                                     const QString& codingPath);
std::optional<bool> optionalBool(const QJsonObject& object, const QString& key, const QString& codingPath);
std::optional<QUrl> optionalUrl(const QJsonObject& object, const QString& key, const QString& codingPath);

// Whether `object` holds `key` with a value other than null: a value a lenient reader that falls back
// to a default must report as left out.
bool holdsValue(const QJsonObject& object, const QString& key);
QString join(const QString& codingPath, const QString& key);

// Reads a raw string and constructs a value from it; any other string is a data-corrupted error.
template <typename T>
T decodeRaw(const QJsonValue& value, const QString& codingPath, const QString& typeName,
            std::optional<T> (*fromRaw)(const QString&))
{
    if (!value.isString()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath,
                            QStringLiteral("Expected to decode String but found something else."));
    }
    if (const std::optional<T> decoded = fromRaw(value.toString())) {
        return *decoded;
    }
    throw DecodingError(
        DecodingError::Kind::dataCorrupted, codingPath,
        QStringLiteral("Cannot initialize %1 from invalid String value %2").arg(typeName, value.toString()));
}

// Runs `read(value, path)` for a field that falls back to its default: an absent or null value is not
// read; one that does not decode is listed in `problems` and leaves the default.
template <typename Read>
void readLeniently(const QJsonObject& object, const QString& key, const QString& codingPath,
                   QStringList* problems, Read read)
{
    if (!holdsValue(object, key)) {
        return;
    }
    try {
        read(object.value(key), join(codingPath, key));
    } catch (const DecodingError& error) {
        if (problems) {
            *problems << QStringLiteral("left out %1: %2").arg(join(codingPath, key), error.description());
        }
    }
}

} // namespace SharedJson
