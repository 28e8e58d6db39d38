#include "CloudRecord.h"

#include <QMap>
#include <QUuid>

struct CloudRecord::Data {
    QString recordType;
    CloudRecordID recordID;
    QMap<QString, CloudValue> values;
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
    const auto it = data_->values.constFind(key);
    if (it == data_->values.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void CloudRecord::setValue(const QString& key, const std::optional<CloudValue>& value)
{
    if (value) {
        data_->values.insert(key, *value);
    } else {
        data_->values.remove(key);
    }
    data_->changedKeys.insert(key);
}

QStringList CloudRecord::allKeys() const
{
    return data_->values.keys();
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

void CloudRecord::addStoredValue(const QString& key, CloudValue value)
{
    // The end is the right place for a key after all others, and only a hint for any other.
    data_->values.insert(data_->values.cend(), key, std::move(value));
}

size_t qHash(const CloudRecord& record, size_t seed) noexcept
{
    return qHash(quintptr(record.data_.get()), seed);
}
