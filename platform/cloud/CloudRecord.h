#pragma once

#include "CloudValue.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// One record of the cloud database. Copies share one record, like a reference to an object:
// a change through one copy is seen through every other, and equality is identity.
// `copy()` makes an independent record.
class CloudRecord {
public:
    CloudRecord(QString recordType, CloudRecordID recordID);
    // A record of the type named by a new random upper-case UUID in the default zone.
    explicit CloudRecord(QString recordType);

    CloudRecord copy() const;

    QString recordType() const;
    CloudRecordID recordID() const;

    // System fields: set by the database when the record is saved or fetched.
    std::optional<QDateTime> creationDate() const;
    std::optional<QDateTime> modificationDate() const;
    std::optional<QString> recordChangeTag() const;
    std::optional<CloudRecordID> creatorUserRecordID() const;
    std::optional<CloudRecordID> lastModifiedUserRecordID() const;

    std::optional<CloudValue> value(const QString& key) const;
    // Nothing removes the key.
    void setValue(const QString& key, const std::optional<CloudValue>& value);

    // The value under `key` when it holds exactly a T; nothing when absent or of another kind.
    template <typename T> std::optional<T> get(const QString& key) const
    {
        const auto stored = value(key);
        if (!stored) {
            return std::nullopt;
        }
        if (const T* typed = std::get_if<T>(&*stored)) {
            return *typed;
        }
        return std::nullopt;
    }

    QStringList allKeys() const;
    // The keys, in order, whose values pass `test`.
    QStringList keysWhere(const std::function<bool(const CloudValue&)>& test) const;
    // Keys set or removed since the record was created, fetched or saved.
    QSet<QString> changedKeys() const;

    bool operator==(const CloudRecord& other) const { return data_ == other.data_; }

    // For the database implementation: system fields and change tracking.
    struct SystemFields {
        std::optional<QDateTime> creationDate;
        std::optional<QDateTime> modificationDate;
        std::optional<QString> recordChangeTag;
        std::optional<CloudRecordID> creatorUserRecordID;
        std::optional<CloudRecordID> lastModifiedUserRecordID;
    };
    SystemFields systemFields() const;
    void setSystemFields(const SystemFields& fields);
    void clearChangedKeys();
    // A value as stored, not counted as a change. Added in key order, each costs no search.
    void addStoredValue(const QString& key, CloudValue value);
    // Room for `count` stored values, as many as a record of its kind loaded just before held.
    void reserveStoredValues(qsizetype count);

private:
    struct Data;
    std::shared_ptr<Data> data_;
    friend size_t qHash(const CloudRecord& record, size_t seed) noexcept;
};

size_t qHash(const CloudRecord& record, size_t seed = 0) noexcept;
