#include "BackupValueCoding.h"

#include "DecodingError.h"
#include "SimpleError.h"

#include <QJsonArray>
#include <cmath>

namespace {

DecodingError mismatch(const QString& kind)
{
    return DecodingError(DecodingError::Kind::typeMismatch, kind,
                         QStringLiteral("The value is not a %1").arg(kind));
}

QJsonObject typed(const char* type, std::initializer_list<std::pair<QString, QJsonValue>> members)
{
    QJsonObject object{{"type", QString::fromLatin1(type)}};
    for (const auto& [key, value] : members) {
        object.insert(key, value);
    }
    return object;
}

QJsonObject objectOf(const QJsonValue& value, const char* type)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject() || object.value("type").toString() != QLatin1String(type)) {
        throw mismatch(QString::fromLatin1(type));
    }
    return object;
}

struct Encoder {
    const BackupValueCoding::AssetEncoder& encodeAsset;
    int index = -1;

    QJsonValue operator()(const QString& text) const { return text; }
    QJsonValue operator()(qint64 number) const { return number; }
    QJsonValue operator()(double number) const
    {
        if (!std::isfinite(number)) {
            throw SimpleError(QStringLiteral("The number %1 cannot be written as JSON").arg(number));
        }
        return number;
    }
    QJsonValue operator()(const QByteArray& bytes) const
    {
        return typed("base64", {{"data", QString::fromLatin1(bytes.toBase64())}});
    }
    QJsonValue operator()(const QDateTime& date) const { return BackupValueCoding::dateText(date); }
    QJsonValue operator()(const CloudReference& reference) const
    {
        QJsonObject object = typed("reference", {{"recordName", reference.recordID.recordName}});
        if (reference.action == CloudReference::Action::deleteSelf) {
            object.insert("action", "deleteSelf");
        }
        return object;
    }
    QJsonValue operator()(const CloudAsset& asset) const { return encodeAsset(asset, index); }
    QJsonValue operator()(const CloudLocation& location) const
    {
        return typed("location",
                     {{"latitude", (*this)(location.latitude)}, {"longitude", (*this)(location.longitude)}});
    }
    template <typename T> QJsonValue operator()(const QList<T>& list) const
    {
        QJsonArray array;
        for (int i = 0; i < list.size(); ++i) {
            array.append(Encoder{encodeAsset, i}(list[i]));
        }
        return array;
    }
};

template <typename T>
T decodeOne(const QJsonValue& value, const BackupValueCoding::AssetDecoder& decodeAsset);

template <> QString decodeOne<QString>(const QJsonValue& value, const BackupValueCoding::AssetDecoder&)
{
    if (!value.isString()) {
        throw mismatch("string");
    }
    return value.toString();
}

template <> qint64 decodeOne<qint64>(const QJsonValue& value, const BackupValueCoding::AssetDecoder&)
{
    // The reader keeps integral JSON numbers as 64-bit integers.
    if (!value.isDouble() || value.toVariant().typeId() != QMetaType::LongLong) {
        throw mismatch("int64");
    }
    return value.toInteger();
}

template <> double decodeOne<double>(const QJsonValue& value, const BackupValueCoding::AssetDecoder&)
{
    if (!value.isDouble()) {
        throw mismatch("double");
    }
    return value.toDouble();
}

template <> QByteArray decodeOne<QByteArray>(const QJsonValue& value, const BackupValueCoding::AssetDecoder&)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(objectOf(value, "base64").value("data").toString().toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw mismatch("base64");
    }
    return *decoded;
}

template <> QDateTime decodeOne<QDateTime>(const QJsonValue& value, const BackupValueCoding::AssetDecoder&)
{
    const std::optional<QDateTime> date = BackupValueCoding::parseDate(value.toString());
    if (!date) {
        throw mismatch("date");
    }
    return *date;
}

template <>
CloudReference decodeOne<CloudReference>(const QJsonValue& value, const BackupValueCoding::AssetDecoder&)
{
    const QJsonObject object = objectOf(value, "reference");
    const QString name = object.value("recordName").toString();
    if (name.isEmpty()) {
        throw mismatch("reference");
    }
    return CloudReference{CloudRecordID{name}, object.value("action").toString() == "deleteSelf"
                                                   ? CloudReference::Action::deleteSelf
                                                   : CloudReference::Action::none};
}

template <>
CloudAsset decodeOne<CloudAsset>(const QJsonValue& value, const BackupValueCoding::AssetDecoder& decodeAsset)
{
    return decodeAsset(objectOf(value, "asset"));
}

template <>
CloudLocation decodeOne<CloudLocation>(const QJsonValue& value, const BackupValueCoding::AssetDecoder& any)
{
    const QJsonObject object = objectOf(value, "location");
    return CloudLocation{decodeOne<double>(object.value("latitude"), any),
                         decodeOne<double>(object.value("longitude"), any)};
}

template <typename T>
QList<T> decodeList(const QJsonValue& value, const BackupValueCoding::AssetDecoder& decodeAsset)
{
    if (!value.isArray()) {
        throw mismatch("list");
    }
    QList<T> list;
    for (const QJsonValue& element : value.toArray()) {
        list.append(decodeOne<T>(element, decodeAsset));
    }
    return list;
}

// The kind names in the order of the CloudValue alternatives.
const QStringList kindNames{"string",     "int64",         "double",     "bytes",
                            "date",       "reference",     "asset",      "location",
                            "stringList", "int64List",     "doubleList", "bytesList",
                            "dateList",   "referenceList", "assetList",  "locationList"};

template <std::size_t... I>
CloudValue decodeIndexed(qsizetype index, const QJsonValue& value,
                         const BackupValueCoding::AssetDecoder& decodeAsset, std::index_sequence<I...>)
{
    CloudValue result;
    const bool found = ((qsizetype(I) == index
                             ? (
                                   result =
                                       [&] {
                                           using Alternative = std::variant_alternative_t<I, CloudValue>;
                                           if constexpr (requires { typename Alternative::value_type; } &&
                                                         !std::is_same_v<Alternative, QString> &&
                                                         !std::is_same_v<Alternative, QByteArray>) {
                                               return CloudValue(decodeList<typename Alternative::value_type>(
                                                   value, decodeAsset));
                                           } else {
                                               return CloudValue(decodeOne<Alternative>(value, decodeAsset));
                                           }
                                       }(),
                                   true)
                             : false) ||
                        ...);
    if (!found) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {}, QStringLiteral("Unknown value kind"));
    }
    return result;
}

} // namespace

QString BackupValueCoding::kindName(const CloudValue& value)
{
    return kindNames.value(qsizetype(value.index()));
}

QJsonValue BackupValueCoding::encode(const CloudValue& value, const AssetEncoder& encodeAsset)
{
    return std::visit(Encoder{encodeAsset}, value);
}

CloudValue BackupValueCoding::decode(const QString& kind, const QJsonValue& value,
                                     const AssetDecoder& decodeAsset)
{
    const qsizetype index = kindNames.indexOf(kind);
    if (index < 0) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, kind,
                            QStringLiteral("Unknown value kind %1").arg(kind));
    }
    return decodeIndexed(index, value, decodeAsset,
                         std::make_index_sequence<std::variant_size_v<CloudValue>>{});
}

QString BackupValueCoding::dateText(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODate);
}

std::optional<QDateTime> BackupValueCoding::parseDate(const QString& text)
{
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date.toUTC();
}
