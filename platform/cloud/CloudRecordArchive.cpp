#include "CloudRecordArchive.h"

#include "PropertyList.h"

#include <QSet>
#include <QVariantMap>
#include <utility>

namespace {

using Kind = CloudRecordArchiveError::Kind;

const QString archiverName = QStringLiteral("CloudRecordArchive");
const QString recordClassName = QStringLiteral("CloudRecord");

[[noreturn]] void malformed(const QString& path, const QString& problem)
{
    throw CloudRecordArchiveError(
        Kind::malformedRecord,
        QStringLiteral("The archived record is malformed at %1: %2").arg(path, problem));
}

// A dictionary read strictly: every key must be taken, each with exactly the expected kind.
class StrictDictionary {
public:
    StrictDictionary(const QVariant& value, QString path) : path_(std::move(path))
    {
        if (value.typeId() != QMetaType::QVariantMap) {
            malformed(path_, QStringLiteral("expected a dictionary"));
        }
        map_ = value.toMap();
    }

    bool contains(const QString& key) const { return map_.contains(key); }

    QVariant take(const QString& key, QMetaType::Type type)
    {
        const QVariant value = takeAny(key);
        if (value.typeId() != type) {
            malformed(childPath(key), QStringLiteral("expected a %1").arg(QMetaType(type).name()));
        }
        return value;
    }

    QVariant takeAny(const QString& key)
    {
        if (!map_.contains(key)) {
            malformed(path_, QStringLiteral("missing \"%1\"").arg(key));
        }
        return map_.take(key);
    }

    QString takeString(const QString& key) { return take(key, QMetaType::QString).toString(); }
    QVariantMap takeMap(const QString& key) { return take(key, QMetaType::QVariantMap).toMap(); }

    QString childPath(const QString& key) const { return path_ + QLatin1Char('.') + key; }

    // Refuses any key that was not taken.
    void finish() const
    {
        if (!map_.isEmpty()) {
            malformed(path_, QStringLiteral("unexpected \"%1\"").arg(map_.firstKey()));
        }
    }

private:
    QVariantMap map_;
    QString path_;
};

QVariantMap encodeID(const CloudRecordID& id)
{
    return {{QStringLiteral("recordName"), id.recordName}, {QStringLiteral("zoneName"), id.zoneName}};
}

// Takes "recordName" and "zoneName" and checks that no other key is left.
CloudRecordID takeID(StrictDictionary& dictionary, const QString& path)
{
    CloudRecordID id{dictionary.takeString(QStringLiteral("recordName")),
                     dictionary.takeString(QStringLiteral("zoneName"))};
    dictionary.finish();
    if (id.recordName.isEmpty() || id.zoneName.isEmpty()) {
        malformed(path, QStringLiteral("empty record name or zone"));
    }
    return id;
}

CloudRecordID decodeID(const QVariant& value, const QString& path)
{
    StrictDictionary dictionary(value, path);
    return takeID(dictionary, path);
}

// How each element kind of a field value is named and stored in the property list.
template <typename T> struct ElementCoding;

template <typename T, QMetaType::Type stored> struct PlainCoding {
    static QVariant encode(const T& value) { return QVariant::fromValue(value); }
    static T decode(const QVariant& value, const QString& path)
    {
        if (value.typeId() != stored) {
            malformed(path, QStringLiteral("expected a %1").arg(QMetaType(stored).name()));
        }
        return value.value<T>();
    }
};

template <> struct ElementCoding<QString> : PlainCoding<QString, QMetaType::QString> {
    static QString name() { return QStringLiteral("string"); }
};
template <> struct ElementCoding<qint64> : PlainCoding<qint64, QMetaType::LongLong> {
    static QString name() { return QStringLiteral("int64"); }
};
template <> struct ElementCoding<double> : PlainCoding<double, QMetaType::Double> {
    static QString name() { return QStringLiteral("double"); }
};
template <> struct ElementCoding<QByteArray> : PlainCoding<QByteArray, QMetaType::QByteArray> {
    static QString name() { return QStringLiteral("bytes"); }
};
// Dates are whole milliseconds since 1970 UTC: exact, unlike property-list dates.
template <> struct ElementCoding<QDateTime> {
    static QString name() { return QStringLiteral("date"); }
    static QVariant encode(const QDateTime& date) { return date.toMSecsSinceEpoch(); }
    static QDateTime decode(const QVariant& value, const QString& path)
    {
        return QDateTime::fromMSecsSinceEpoch(ElementCoding<qint64>::decode(value, path), Qt::UTC);
    }
};

template <> struct ElementCoding<CloudReference> {
    static QString name() { return QStringLiteral("reference"); }
    static QVariant encode(const CloudReference& reference)
    {
        QVariantMap map = encodeID(reference.recordID);
        map.insert(QStringLiteral("action"), reference.action == CloudReference::Action::deleteSelf
                                                 ? QStringLiteral("deleteSelf")
                                                 : QStringLiteral("none"));
        return map;
    }
    static CloudReference decode(const QVariant& value, const QString& path)
    {
        StrictDictionary dictionary(value, path);
        const QString action = dictionary.takeString(QStringLiteral("action"));
        CloudReference reference;
        if (action == QStringLiteral("deleteSelf")) {
            reference.action = CloudReference::Action::deleteSelf;
        } else if (action != QStringLiteral("none")) {
            malformed(dictionary.childPath(QStringLiteral("action")), QStringLiteral("unknown action"));
        }
        reference.recordID = takeID(dictionary, path);
        return reference;
    }
};

template <> struct ElementCoding<CloudAsset> {
    static QString name() { return QStringLiteral("asset"); }
    static QVariant encode(const CloudAsset& asset)
    {
        return QVariantMap{{QStringLiteral("fileURL"), asset.fileURL}};
    }
    static CloudAsset decode(const QVariant& value, const QString& path)
    {
        StrictDictionary dictionary(value, path);
        CloudAsset asset{dictionary.takeString(QStringLiteral("fileURL"))};
        dictionary.finish();
        return asset;
    }
};

template <> struct ElementCoding<CloudLocation> {
    static QString name() { return QStringLiteral("location"); }
    static QVariant encode(const CloudLocation& location)
    {
        return QVariantMap{{QStringLiteral("latitude"), location.latitude},
                           {QStringLiteral("longitude"), location.longitude}};
    }
    static CloudLocation decode(const QVariant& value, const QString& path)
    {
        StrictDictionary dictionary(value, path);
        CloudLocation location{dictionary.take(QStringLiteral("latitude"), QMetaType::Double).toDouble(),
                               dictionary.take(QStringLiteral("longitude"), QMetaType::Double).toDouble()};
        dictionary.finish();
        return location;
    }
};

// A field value kind: one element, or a list of them ("stringList", …).
template <typename T> struct ValueCoding : ElementCoding<T> {
};

template <typename E> struct ValueCoding<QList<E>> {
    static QString name() { return ElementCoding<E>::name() + QStringLiteral("List"); }
    static QVariant encode(const QList<E>& list)
    {
        QVariantList items;
        items.reserve(list.size());
        for (const E& element : list) {
            items.append(ElementCoding<E>::encode(element));
        }
        return items;
    }
    static QList<E> decode(const QVariant& value, const QString& path)
    {
        if (value.typeId() != QMetaType::QVariantList) {
            malformed(path, QStringLiteral("expected a list"));
        }
        const QVariantList items = value.toList();
        QList<E> list;
        list.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            list.append(ElementCoding<E>::decode(items[i], QStringLiteral("%1[%2]").arg(path).arg(i)));
        }
        return list;
    }
};

QVariantMap encodeValue(const CloudValue& value)
{
    return std::visit(
        [](const auto& typed) {
            using T = std::decay_t<decltype(typed)>;
            return QVariantMap{{QStringLiteral("type"), ValueCoding<T>::name()},
                               {QStringLiteral("value"), ValueCoding<T>::encode(typed)}};
        },
        value);
}

template <std::size_t... I>
CloudValue decodeValueOfType(const QString& type, const QVariant& value, const QString& path,
                             std::index_sequence<I...>)
{
    std::optional<CloudValue> result;
    // Tries each alternative of CloudValue in turn; the one whose name matches decodes.
    (void)((ValueCoding<std::variant_alternative_t<I, CloudValue>>::name() == type
                ? (result = ValueCoding<std::variant_alternative_t<I, CloudValue>>::decode(value, path), true)
                : false) ||
           ...);
    if (!result) {
        malformed(path, QStringLiteral("unknown field type \"%1\"").arg(type));
    }
    return *result;
}

CloudValue decodeValue(const QVariant& entry, const QString& path)
{
    StrictDictionary dictionary(entry, path);
    const QString type = dictionary.takeString(QStringLiteral("type"));
    const QVariant value = dictionary.takeAny(QStringLiteral("value"));
    dictionary.finish();
    return decodeValueOfType(type, value, path + QStringLiteral(".value"),
                             std::make_index_sequence<std::variant_size_v<CloudValue>>());
}

std::optional<QDateTime> takeOptionalDate(StrictDictionary& dictionary, const QString& key)
{
    if (!dictionary.contains(key)) {
        return std::nullopt;
    }
    return ElementCoding<QDateTime>::decode(dictionary.takeAny(key), dictionary.childPath(key));
}

std::optional<CloudRecordID> takeOptionalID(StrictDictionary& dictionary, const QString& key)
{
    if (!dictionary.contains(key)) {
        return std::nullopt;
    }
    return decodeID(dictionary.takeAny(key), dictionary.childPath(key));
}

CloudRecord decodeRecord(StrictDictionary& root)
{
    const QString recordType = root.takeString(QStringLiteral("recordType"));
    if (recordType.isEmpty()) {
        malformed(QStringLiteral("root.recordType"), QStringLiteral("empty record type"));
    }
    CloudRecord record(recordType,
                       decodeID(root.takeAny(QStringLiteral("recordID")), QStringLiteral("root.recordID")));

    CloudRecord::SystemFields system;
    system.creationDate = takeOptionalDate(root, QStringLiteral("creationDate"));
    system.modificationDate = takeOptionalDate(root, QStringLiteral("modificationDate"));
    if (root.contains(QStringLiteral("recordChangeTag"))) {
        system.recordChangeTag = root.takeString(QStringLiteral("recordChangeTag"));
    }
    system.creatorUserRecordID = takeOptionalID(root, QStringLiteral("creatorUserRecordID"));
    system.lastModifiedUserRecordID = takeOptionalID(root, QStringLiteral("lastModifiedUserRecordID"));

    const QVariantMap fields = root.takeMap(QStringLiteral("fields"));
    root.finish();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (it.key().isEmpty()) {
            malformed(QStringLiteral("root.fields"), QStringLiteral("a field without a key"));
        }
        record.setValue(it.key(), decodeValue(it.value(), QStringLiteral("root.fields.") + it.key()));
    }
    record.setSystemFields(system);
    record.clearChangedKeys();
    return record;
}

} // namespace

QByteArray CloudRecordArchive::archive(const CloudRecord& record)
{
    QVariantMap fields;
    for (const QString& key : record.allKeys()) {
        fields.insert(key, encodeValue(*record.value(key)));
    }
    QVariantMap root{
        {QStringLiteral("class"), recordClassName},
        {QStringLiteral("recordType"), record.recordType()},
        {QStringLiteral("recordID"), encodeID(record.recordID())},
        {QStringLiteral("fields"), fields},
    };
    const CloudRecord::SystemFields system = record.systemFields();
    if (system.creationDate) {
        root.insert(QStringLiteral("creationDate"), ElementCoding<QDateTime>::encode(*system.creationDate));
    }
    if (system.modificationDate) {
        root.insert(QStringLiteral("modificationDate"),
                    ElementCoding<QDateTime>::encode(*system.modificationDate));
    }
    if (system.recordChangeTag) {
        root.insert(QStringLiteral("recordChangeTag"), *system.recordChangeTag);
    }
    if (system.creatorUserRecordID) {
        root.insert(QStringLiteral("creatorUserRecordID"), encodeID(*system.creatorUserRecordID));
    }
    if (system.lastModifiedUserRecordID) {
        root.insert(QStringLiteral("lastModifiedUserRecordID"), encodeID(*system.lastModifiedUserRecordID));
    }
    const QVariantMap envelope{
        {QStringLiteral("archiver"), archiverName},
        {QStringLiteral("version"), currentVersion},
        {QStringLiteral("root"), root},
    };
    return PropertyList::toData(envelope, PropertyList::Format::binary);
}

CloudRecord CloudRecordArchive::unarchive(const QByteArray& data)
{
    if (data.size() > maximumSize) {
        throw CloudRecordArchiveError(Kind::tooLarge,
                                      QStringLiteral("The record archive is %1 bytes; at most %2 are read")
                                          .arg(data.size())
                                          .arg(maximumSize));
    }
    QVariant top;
    PropertyList::Format format{};
    try {
        top = PropertyList::fromData(data, &format, maximumSize);
    } catch (const PropertyListError& error) {
        throw CloudRecordArchiveError(
            Kind::notAnArchive,
            QStringLiteral("The data is not a record archive: %1").arg(error.localizedDescription()));
    }
    const QVariantMap envelope = top.toMap();
    if (format != PropertyList::Format::binary || top.typeId() != QMetaType::QVariantMap ||
        envelope.value(QStringLiteral("archiver")) != QVariant(archiverName)) {
        throw CloudRecordArchiveError(Kind::notAnArchive, QStringLiteral("The data is not a record archive"));
    }
    const QVariant version = envelope.value(QStringLiteral("version"));
    if (version.typeId() != QMetaType::LongLong || version.toLongLong() != currentVersion) {
        throw CloudRecordArchiveError(
            Kind::unsupportedVersion,
            QStringLiteral("The record archive has version %1; only version %2 is read")
                .arg(version.toString(), QString::number(currentVersion)));
    }
    if (envelope.size() != 3 || envelope.value(QStringLiteral("root")).typeId() != QMetaType::QVariantMap) {
        throw CloudRecordArchiveError(Kind::notAnArchive,
                                      QStringLiteral("The record archive has no root object"));
    }
    StrictDictionary root(envelope.value(QStringLiteral("root")), QStringLiteral("root"));
    if (!root.contains(QStringLiteral("class")) ||
        root.takeAny(QStringLiteral("class")) != QVariant(recordClassName)) {
        throw CloudRecordArchiveError(Kind::rootIsNotARecord,
                                      QStringLiteral("The archive's root object is not a record"));
    }
    return decodeRecord(root);
}
