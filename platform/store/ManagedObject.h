#pragma once

#include "EntityDescription.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

class ManagedObjectContext;

// One object of a context: one row of the store. Entity classes derive from it and give typed
// accessors over the generic ones. Strings, dates and data may have no value; numbers are 0 until set.
// Dates are kept in whole milliseconds (UTC). Objects belong to their context, which creates and frees
// them: a deleted object is freed once the deletion is saved, an inserted one when it is rolled back.
class ManagedObject {
public:
    ManagedObject() = default;
    virtual ~ManagedObject() = default;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return *entity_; }
    ManagedObjectContext* managedObjectContext() const { return context_; }
    // The row's key in its table; 0 until the object is saved.
    qint64 rowId() const { return rowId_; }
    bool isInserted() const { return inserted_; }
    bool isDeleted() const { return deleted_; }
    bool isUpdated() const { return updated_; }
    bool hasChanges() const { return inserted_ || deleted_ || updated_; }

    // The value of an attribute in its natural form (QString, qint64, double, QDateTime, QByteArray), or
    // an invalid QVariant when it has none. Unknown keys throw StoreError (invalidFetch).
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);

    std::optional<QString> stringValue(const QString& key) const;
    void setStringValue(const QString& key, const std::optional<QString>& value);
    qint64 int64Value(const QString& key) const;
    void setInt64Value(const QString& key, qint64 value);
    double doubleValue(const QString& key) const;
    void setDoubleValue(const QString& key, double value);
    std::optional<QDateTime> dateValue(const QString& key) const;
    void setDateValue(const QString& key, const std::optional<QDateTime>& value);
    std::optional<QByteArray> dataValue(const QString& key) const;
    void setDataValue(const QString& key, const std::optional<QByteArray>& value);

    // Relationships; setting one side keeps its inverse in step.
    ManagedObject* toOne(const QString& key) const;
    void setToOne(const QString& key, ManagedObject* object);
    QList<ManagedObject*> toMany(const QString& key) const;
    void setToMany(const QList<ManagedObject*>& objects, const QString& key);

    template <typename T> QList<T*> toManyAs(const QString& key) const
    {
        QList<T*> list;
        for (ManagedObject* object : toMany(key)) {
            list.append(static_cast<T*>(object));
        }
        return list;
    }

protected:
    // Hooks: called after insertion and after the first load from the store, before deletion, and before
    // a save (throw StoreError to refuse it).
    virtual void awakeFromInsert() {}
    virtual void awakeFromFetch() {}
    virtual void prepareForDeletion() {}
    virtual void validateForInsert() {}
    virtual void validateForUpdate() {}

private:
    friend class ManagedObjectContext;

    struct Relation {
        bool loaded = false;
        QList<ManagedObject*> objects; // a to-one holds at most one
        qint64 storedToOne = 0;        // the to-one row as stored, until loaded
        bool dirty = false;
    };

    int attributeIndex(const QString& key) const;
    int relationshipIndex(const QString& key) const;
    void storeValue(int index, const QVariant& stored);
    void markUpdated();
    Relation& loadedRelation(int index) const;
    void removeFromRelation(int index, ManagedObject* object);
    void addToRelation(int index, ManagedObject* object);

    const EntityDescription* entity_ = nullptr;
    ManagedObjectContext* context_ = nullptr;
    qint64 rowId_ = 0;
    quint64 sequence_ = 0; // insertion order among objects not yet saved
    quint8 notices_ = 0;   // changes not yet reported by objectsDidChange
    bool inserted_ = false;
    bool deleted_ = false;
    bool updated_ = false;
    // Attribute values as stored: QString, qint64, double, qint64 milliseconds, QByteArray; invalid for none.
    QVector<QVariant> values_;
    QVector<QVariant> committed_;
    mutable QVector<Relation> relations_;
};

Q_DECLARE_METATYPE(ManagedObject*)
