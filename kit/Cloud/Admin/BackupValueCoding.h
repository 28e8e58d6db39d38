#pragma once

#include "CloudValue.h"

#include <QJsonObject>
#include <QJsonValue>
#include <functional>

// The JSON form of record field values in a backup, one way and back. Every kind has its own form, and
// its kind name ("string", "int64", "double", "bytes", "date", "reference", "asset", "location", and the
// same with "List" for lists) is stored beside it, so integers, doubles, dates and empty lists come back
// as what they were. Dates keep whole seconds.
class BackupValueCoding {
public:
    // The JSON form of one asset of a field; `index` is its place in a list, or -1.
    using AssetEncoder = std::function<QJsonObject(const CloudAsset& asset, int index)>;
    using AssetDecoder = std::function<CloudAsset(const QJsonObject& object)>;

    BackupValueCoding() = delete;

    static QString kindName(const CloudValue& value);
    // Appends the value's JSON as an indented QJsonDocument holds it at `depth`, without building one.
    // Throws SimpleError for a number that JSON cannot hold.
    static void write(QByteArray& out, const CloudValue& value, int depth, const AssetEncoder& encodeAsset);
    // The same for any JSON value.
    static void writeJson(QByteArray& out, const QJsonValue& value, int depth);
    // A string as writeJson writes it, without making a QJsonValue of it.
    static void writeText(QByteArray& out, const QString& text);
    // An object of distinct keys, each written by its function at the depth it is given.
    using Member = std::pair<QString, std::function<void(int depth)>>;
    static void writeObject(QByteArray& out, QList<Member> members, int depth);
    // Throws BackupFormatError, without a file, for a value that does not match its kind.
    static CloudValue decode(const QString& kind, const QJsonValue& value, const AssetDecoder& decodeAsset);

    // "2025-03-07T13:05:09Z".
    static QString dateText(const QDateTime& date);
    static std::optional<QDateTime> parseDate(const QString& text);
};
