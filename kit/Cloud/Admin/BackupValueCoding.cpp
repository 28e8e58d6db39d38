#include "BackupValueCoding.h"

#include "BackupFormatError.h"
#include "SimpleError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace {

BackupFormatError mismatch(const QString& kind)
{
    return BackupFormatError({}, QStringLiteral("the value is not of the kind %1").arg(kind));
}

QJsonObject objectOf(const QJsonValue& value, const char* type)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject() || object.value("type").toString() != QLatin1String(type)) {
        throw mismatch(QString::fromLatin1(type));
    }
    return object;
}

// Anything else goes through Qt's own escaping, so the bytes are the ones QJsonDocument writes.
void writeThroughQt(QByteArray& out, const QJsonValue& value)
{
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out.append(text.constData() + 1, text.size() - 2);
}

// Printable ASCII without quote or backslash is copied as it is, as the indented writer would.
void writeString(QByteArray& out, const QString& text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size() + 2);
    char* to = out.data() + start;
    *to++ = '"';
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || unit > 0x7e || unit == u'"' || unit == u'\\') {
            out.truncate(start);
            writeThroughQt(out, text);
            return;
        }
        *to++ = char(unit);
    }
    *to = '"';
}

void indent(QByteArray& out, int depth)
{
    out.append(4 * qsizetype(depth), ' ');
}

struct Writer {
    QByteArray& out;
    const BackupValueCoding::AssetEncoder& encodeAsset;
    int depth;
    int index = -1;

    void operator()(const QString& text) const { writeString(out, text); }
    void operator()(qint64 number) const { out += QByteArray::number(number); }
    void operator()(double number) const
    {
        if (!std::isfinite(number)) {
            throw SimpleError(QStringLiteral("The number %1 cannot be written as JSON").arg(number));
        }
        writeThroughQt(out, number);
    }
    void operator()(const QByteArray& bytes) const
    {
        out += "{\n";
        indent(out, depth + 1);
        out += "\"data\": \"";
        out += bytes.toBase64();
        out += "\",\n";
        indent(out, depth + 1);
        out += "\"type\": \"base64\"\n";
        indent(out, depth);
        out += '}';
    }
    void operator()(const QDateTime& date) const { writeString(out, BackupValueCoding::dateText(date)); }
    void operator()(const CloudReference& reference) const
    {
        out += "{\n";
        if (reference.action == CloudReference::Action::deleteSelf) {
            indent(out, depth + 1);
            out += "\"action\": \"deleteSelf\",\n";
        }
        indent(out, depth + 1);
        out += "\"recordName\": ";
        writeString(out, reference.recordID.recordName);
        out += ",\n";
        indent(out, depth + 1);
        out += "\"type\": \"reference\"\n";
        indent(out, depth);
        out += '}';
    }
    void operator()(const CloudAsset& asset) const
    {
        BackupValueCoding::writeJson(out, encodeAsset(asset, index), depth);
    }
    void operator()(const CloudLocation& location) const
    {
        out += "{\n";
        indent(out, depth + 1);
        out += "\"latitude\": ";
        (*this)(location.latitude);
        out += ",\n";
        indent(out, depth + 1);
        out += "\"longitude\": ";
        (*this)(location.longitude);
        out += ",\n";
        indent(out, depth + 1);
        out += "\"type\": \"location\"\n";
        indent(out, depth);
        out += '}';
    }
    template <typename T> void operator()(const QList<T>& list) const
    {
        out += "[\n";
        for (int i = 0; i < list.size(); ++i) {
            indent(out, depth + 1);
            Writer{out, encodeAsset, depth + 1, i}(list[i]);
            out += i + 1 < list.size() ? ",\n" : "\n";
        }
        indent(out, depth);
        out += ']';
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
        throw BackupFormatError({}, QStringLiteral("the value kind is unknown"));
    }
    return result;
}

} // namespace

QString BackupValueCoding::kindName(const CloudValue& value)
{
    return kindNames.value(qsizetype(value.index()));
}

void BackupValueCoding::write(QByteArray& out, const CloudValue& value, int depth,
                              const AssetEncoder& encodeAsset)
{
    std::visit(Writer{out, encodeAsset, depth}, value);
}

void BackupValueCoding::writeJson(QByteArray& out, const QJsonValue& value, int depth)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QList<Member> members;
        for (auto it = object.begin(); it != object.end(); ++it) {
            members.append({it.key(), [&out, member = it.value()](int at) { writeJson(out, member, at); }});
        }
        writeObject(out, members, depth);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        out += "[\n";
        for (qsizetype i = 0; i < array.size(); ++i) {
            indent(out, depth + 1);
            writeJson(out, array[i], depth + 1);
            out += i + 1 < array.size() ? ",\n" : "\n";
        }
        indent(out, depth);
        out += ']';
    } else if (value.isString()) {
        writeString(out, value.toString());
    } else {
        writeThroughQt(out, value);
    }
}

void BackupValueCoding::writeText(QByteArray& out, const QString& text)
{
    writeString(out, text);
}

CloudValue BackupValueCoding::decode(const QString& kind, const QJsonValue& value,
                                     const AssetDecoder& decodeAsset)
{
    const qsizetype index = kindNames.indexOf(kind);
    if (index < 0) {
        throw BackupFormatError({}, kind.isEmpty() ? QStringLiteral("“fieldTypes” gives the field no kind")
                                                   : QStringLiteral("the value kind “%1” is unknown").arg(kind));
    }
    return decodeIndexed(index, value, decodeAsset,
                         std::make_index_sequence<std::variant_size_v<CloudValue>>{});
}

QString BackupValueCoding::dateText(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    // Written by hand where Qt gives four-digit years: its formatter costs as much as the rest of a record.
    if (!utc.isValid() || day.year() < 1 || day.year() > 9999) {
        return utc.toString(Qt::ISODate);
    }
    const QTime time = utc.time();
    char text[] = "0000-00-00T00:00:00Z";
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10) {
            text[at + i] = char('0' + value % 10);
        }
    };
    put(0, day.year(), 4);
    put(5, day.month(), 2);
    put(8, day.day(), 2);
    put(11, time.hour(), 2);
    put(14, time.minute(), 2);
    put(17, time.second(), 2);
    return QString::fromLatin1(text, sizeof(text) - 1);
}

std::optional<QDateTime> BackupValueCoding::parseDate(const QString& text)
{
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date.toUTC();
}

void BackupValueCoding::writeObject(QByteArray& out, QList<Member> members, int depth)
{
    // In the order QJsonObject keeps its keys.
    std::sort(members.begin(), members.end(),
              [](const Member& a, const Member& b) { return a.first < b.first; });
    out += "{\n";
    for (qsizetype i = 0; i < members.size(); ++i) {
        indent(out, depth + 1);
        writeString(out, members[i].first);
        out += ": ";
        members[i].second(depth + 1);
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    indent(out, depth);
    out += '}';
}
