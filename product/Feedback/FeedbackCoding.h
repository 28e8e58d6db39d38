#pragma once

#include "JsonCoding.h"
#include "RawEnumeration.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <type_traits>

// How the feedback records write their dates: the backend's answers carry internet date-time text, the
// local cache seconds since 2001-01-01T00:00:00Z as a number.
enum class FeedbackDateForm { internetText, referenceSeconds };

namespace FeedbackCoding {

// "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)", any number of fraction digits (kept to the millisecond);
// none for any other text. Parsed by hand: Qt reads text without a zone as local time.
std::optional<QDateTime> parseInternetDate(const QString& text);
// UTC with milliseconds: "2026-01-02T03:04:05.678Z".
QString internetDateText(const QDateTime& date);

QJsonValue encodeDate(const QDateTime& date, FeedbackDateForm form);
// A text that is no internet date fails as data corrupted with "Cannot decode date: <text>".
QDateTime decodeDate(const QJsonValue& json, const QString& codingPath, FeedbackDateForm form);

QString memberPath(const QString& codingPath, const QString& key);
// The member's value; a missing key fails as keyNotFound.
QJsonValue requiredMember(const QJsonObject& object, const QString& key, const QString& codingPath);

QDateTime decodeDateField(const QJsonObject& object, const QString& key, const QString& codingPath,
                          FeedbackDateForm form);

// A JSON object, or the decoding error for what stands there instead.
QJsonObject decodeObject(const QJsonValue& json, const QString& codingPath);
// A whole body that must be one JSON object; anything else is data corrupted.
QJsonObject parseObject(const QByteArray& body);

// A raw-text case: the exact text of one case, anything else data corrupted.
template <typename E>
E decodeRawCase(const QJsonValue& json, const QString& codingPath, const QString& typeName)
{
    const QString raw = JsonCoding<QString>::decode(json, codingPath);
    if (const std::optional<E> value = fromRaw<E>(raw)) {
        return *value;
    }
    throw DecodingError(
        DecodingError::Kind::dataCorrupted, codingPath,
        QStringLiteral("Cannot initialize %1 from invalid String value %2").arg(typeName, raw));
}

// Hashing in field order: a date by its instant, an optional by its presence first, then its value.
struct FieldHasher {
    size_t seed;

    template <typename T>
    requires(!std::is_enum_v<T>) FieldHasher& add(const T& value)
    {
        seed = QtPrivate::QHashCombine()(seed, value);
        return *this;
    }
    FieldHasher& add(const QDateTime& date) { return add(date.isValid() ? date.toMSecsSinceEpoch() : -1); }
    template <typename T> FieldHasher& add(const std::optional<T>& value)
    {
        add(value.has_value());
        return value ? add(*value) : *this;
    }
    template <typename E>
    requires std::is_enum_v<E> FieldHasher& add(E value) { return add(toRaw(value)); }
};

// Records that take a date form: `T::fromJson(json, path, form)` and `T::toJson(form)`.
template <typename T>
QList<T> decodeRecords(const QJsonValue& json, const QString& codingPath, FeedbackDateForm form)
{
    if (!json.isArray()) {
        throw jsonMismatch(QStringLiteral("Array<Any>"), json, codingPath);
    }
    const QJsonArray array = json.toArray();
    QList<T> records;
    records.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        records.append(T::fromJson(
            array.at(i), codingPath + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), form));
    }
    return records;
}

template <typename T>
QList<T> decodeRecordsField(const QJsonObject& object, const QString& key, const QString& codingPath,
                            FeedbackDateForm form)
{
    return decodeRecords<T>(requiredMember(object, key, codingPath), memberPath(codingPath, key), form);
}

// A missing key or null is none.
template <typename T>
std::optional<QList<T>> decodeOptionalRecordsField(const QJsonObject& object, const QString& key,
                                                   const QString& codingPath, FeedbackDateForm form)
{
    const QJsonValue json = object.value(key);
    if (json.isUndefined() || json.isNull()) {
        return std::nullopt;
    }
    return decodeRecords<T>(json, memberPath(codingPath, key), form);
}

template <typename T> QJsonArray encodeRecords(const QList<T>& records, FeedbackDateForm form)
{
    QJsonArray array;
    for (const T& record : records) {
        array.append(record.toJson(form));
    }
    return array;
}

} // namespace FeedbackCoding
