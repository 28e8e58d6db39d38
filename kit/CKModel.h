#pragma once

#include "CloudRecord.h"
#include "OptionalRecordValue.h"
#include "RecordValue.h"

#include <QList>
#include <QStringList>
#include <concepts>

// The base of every record class: a typed view over one cloud record. The record is the only
// storage; every field read looks the value up in the record and every write changes it at once.
// Copies of a model share its record.
class CKModel {
public:
    explicit CKModel(CloudRecord record);
    virtual ~CKModel() = default;

    CloudRecord record() const { return record_; }
    // Re-points every field of the model at the new record.
    void setRecord(CloudRecord record) { record_ = std::move(record); }

    CloudRecordID recordID() const { return record_.recordID(); }
    // The identity of a model.
    CloudRecordID id() const { return recordID(); }
    // Nothing until the record has been saved.
    std::optional<QDateTime> creationDate() const { return record_.creationDate(); }
    std::optional<QDateTime> modificationDate() const { return record_.modificationDate(); }

    // The class's field wrappers in declaration order.
    virtual QList<const RecordField*> fields() const { return {}; }
    // The stored-field labels in declaration order: "_" and the field name ("_title", "_isPublic").
    QStringList propertyLabels() const;

    // The value under any key, converted to T, or the default when there is none of that kind.
    template <RecordValueKind T> T value(const QString& key, const T& defaultValue) const
    {
        return value<T>(key).value_or(defaultValue);
    }
    template <RecordValueKind T> std::optional<T> value(const QString& key) const
    {
        const std::optional<CloudValue> stored = record_.value(key);
        return stored ? RecordValueCoding<T>::read(*stored) : std::nullopt;
    }
    // Stores the value under the key; nothing removes the key.
    template <RecordValueKind T> void setValue(const std::optional<T>& value, const QString& key)
    {
        record_.setValue(key, value ? std::optional<CloudValue>(RecordValueCoding<T>::write(*value))
                                    : std::nullopt);
    }

    // Models are equal when they wrap the same record.
    bool operator==(const CKModel& other) const { return record_ == other.record_; }

protected:
    template <typename T> T get(const RecordValue<T>& field) const
    {
        return value<T>(field.key, field.defaultValue);
    }
    template <typename T> std::optional<T> get(const OptionalRecordValue<T>& field) const
    {
        return value<T>(field.key);
    }
    // A field with a default cannot be cleared through the model.
    template <typename T> void set(const RecordValue<T>& field, const T& newValue)
    {
        setValue<T>(newValue, field.key);
    }
    template <typename T> void set(const OptionalRecordValue<T>& field, const std::optional<T>& newValue)
    {
        setValue<T>(newValue, field.key);
    }

private:
    CloudRecord record_;
};

inline size_t qHash(const CKModel& model, size_t seed = 0) noexcept
{
    return qHash(model.record(), seed);
}

// A record class: it names its record type and is made from a record.
template <typename T>
concept CKTyped = requires
{
    {
        T::recordType()
        } -> std::convertible_to<QString>;
};
template <typename T>
concept CKBacked = std::derived_from<T, CKModel> && std::constructible_from<T, CloudRecord>;

// Each record wrapped in the record class, in order, without a check of its type.
template <CKBacked T> QList<T> wrappedRecords(const QList<CloudRecord>& records)
{
    QList<T> models;
    models.reserve(records.size());
    for (const CloudRecord& record : records) {
        models.append(T(record));
    }
    return models;
}
