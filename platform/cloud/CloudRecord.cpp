#include "CloudRecord.h"

#include <QUuid>
#include <algorithm>

namespace {

using Field = std::pair<QString, CloudValue>;

// The first field whose key is not before `key`.
template <typename Fields> auto lowerBound(Fields& fields, const QString& key)
{
    return std::lower_bound(fields.begin(), fields.end(), key,
                            [](const Field& field, const QString& wanted) { return field.first < wanted; });
}

// Sets `key` to `value`; a key after all others, as a record loaded in key order brings them, costs no search.
void store(QList<Field>& fields, const QString& key, CloudValue&& value)
{
    if (fields.isEmpty() || fields.constLast().first < key) {
        fields.emplaceBack(key, std::move(value));
        return;
    }
    const auto it = lowerBound(fields, key);
    if (it != fields.end() && it->first == key) {
        it->second = std::move(value);
    } else {
        fields.insert(it, Field(key, std::move(value)));
    }
}

} // namespace

struct CloudRecord::Data {
    QString recordType;
    CloudRecordID recordID;
    // Sorted by key: records hold tens of fields, and a loaded one is built in key order in one block
    // instead of a node per field.
    QList<Field> values;
    QSet<QString> changedKeys;
    SystemFields systemFields;
};

CloudRecord::CloudRecord(QString recordType, CloudRecordID recordID) : data_(std::make_shared<Data>())
{
    data_->recordType = std::move(recordType);
    data_->recordID = std::move(recordID);
}

CloudRecord::CloudRecord(QString recordType)
    : CloudRecord(std::move(recordType),
                  CloudRecordID{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()})
{
}

CloudRecord CloudRecord::copy() const
{
    CloudRecord result(data_->recordType, data_->recordID);
    *result.data_ = *data_;
    return result;
}

QString CloudRecord::recordType() const
{
    return data_->recordType;
}

CloudRecordID CloudRecord::recordID() const
{
    return data_->recordID;
}

std::optional<QDateTime> CloudRecord::creationDate() const
{
    return data_->systemFields.creationDate;
}

std::optional<QDateTime> CloudRecord::modificationDate() const
{
    return data_->systemFields.modificationDate;
}

std::optional<QString> CloudRecord::recordChangeTag() const
{
    return data_->systemFields.recordChangeTag;
}

std::optional<CloudRecordID> CloudRecord::creatorUserRecordID() const
{
    return data_->systemFields.creatorUserRecordID;
}

std::optional<CloudRecordID> CloudRecord::lastModifiedUserRecordID() const
{
    return data_->systemFields.lastModifiedUserRecordID;
}

std::optional<CloudValue> CloudRecord::value(const QString& key) const
{
    const QList<Field>& values = data_->values;
    const auto it = lowerBound(values, key);
    if (it == values.cend() || it->first != key) {
        return std::nullopt;
    }
    return it->second;
}

void CloudRecord::setValue(const QString& key, const std::optional<CloudValue>& value)
{
    QList<Field>& values = data_->values;
    if (value) {
        store(values, key, CloudValue(*value));
    } else if (const auto it = lowerBound(values, key); it != values.end() && it->first == key) {
        values.erase(it);
    }
    data_->changedKeys.insert(key);
}

QStringList CloudRecord::allKeys() const
{
    QStringList keys;
    keys.reserve(data_->values.size());
    for (const Field& field : std::as_const(data_->values)) {
        keys.append(field.first);
    }
    return keys;
}

QStringList CloudRecord::keysWhere(const std::function<bool(const CloudValue&)>& test) const
{
    QStringList keys;
    for (const Field& field : std::as_const(data_->values)) {
        if (test(field.second)) {
            keys.append(field.first);
        }
    }
    return keys;
}

QSet<QString> CloudRecord::changedKeys() const
{
    return data_->changedKeys;
}

CloudRecord::SystemFields CloudRecord::systemFields() const
{
    return data_->systemFields;
}

void CloudRecord::setSystemFields(const SystemFields& fields)
{
    data_->systemFields = fields;
}

void CloudRecord::clearChangedKeys()
{
    data_->changedKeys.clear();
}

void CloudRecord::reserveStoredValues(qsizetype count)
{
    data_->values.reserve(count);
}

void CloudRecord::addStoredValue(const QString& key, CloudValue value)
{
    store(data_->values, key, std::move(value));
}

size_t qHash(const CloudRecord& record, size_t seed) noexcept
{
    return qHash(quintptr(record.data_.get()), seed);
}
