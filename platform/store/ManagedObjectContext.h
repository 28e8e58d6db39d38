#pragma once

#include "FetchRequest.h"
#include "ManagedObject.h"
#include "ManagedObjectModel.h"
#include "PersistentStore.h"

#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <memory>

// The objects of one store on the main thread: one object per row, inserted, changed and deleted in
// memory and written by save() in one transaction. A failed save undoes its transaction, keeps the
// changes and throws; rollback() drops them. Fetches include unsaved changes. objectsDidChange reports
// changes (saved or not) once control returns to the event loop, and before every save; didSave
// reports what a save wrote. Errors are StoreError.
class ManagedObjectContext : public QObject {
    Q_OBJECT

public:
    struct Changes {
        QList<ManagedObject*> inserted;
        QList<ManagedObject*> updated;
        QList<ManagedObject*> deleted;
        bool isEmpty() const { return inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty(); }
    };

    // Opens (creating or migrating) the SQLite file at `path`; ":memory:" keeps nothing on disk.
    ManagedObjectContext(std::shared_ptr<const ManagedObjectModel> model, const QString& path,
                         QObject* parent = nullptr);
    ~ManagedObjectContext() override;

    const ManagedObjectModel& model() const { return *model_; }
    QString storePath() const;
    // Why the store could only be opened for reading (see PersistentStore); saves then throw.
    std::optional<QString> readOnlyReason() const { return store_->readOnlyReason(); }

    template <typename T> T* insert() { return static_cast<T*>(insertObject(T::entityName())); }
    ManagedObject* insertObject(const QString& entityName);
    // Applies the delete rules at once: cascades delete, nullify unlinks, deny refuses the next save.
    void deleteObject(ManagedObject* object);

    // The request's entity defaults to T's.
    template <typename T> QList<T*> fetch(FetchRequest request = {})
    {
        if (request.entityName.isEmpty()) {
            request.entityName = T::entityName();
        }
        QList<T*> typed;
        for (ManagedObject* object : fetch(request)) {
            typed.append(static_cast<T*>(object));
        }
        return typed;
    }
    QList<ManagedObject*> fetch(const FetchRequest& request);
    // The natural values of the named attributes of each object fetch() would give, in its order, without
    // making the objects while the entity has no unsaved changes.
    QList<QVariantList> fetchValues(const FetchRequest& request, const QStringList& keys);
    qint64 count(const FetchRequest& request);

    bool hasChanges() const;
    void save();
    void rollback();

    // Runs `work` on the context's thread: perform later from the event loop, performAndWait now
    // (rethrowing what it throws).
    void perform(std::function<void()> work);
    void performAndWait(const std::function<void()>& work);

    // Store metadata; a value set here is written inside the next save's transaction.
    QVariant metadata(const QString& key) const;
    void setMetadata(const QString& key, const QVariant& value);

    // Sends objectsDidChange for the changes made since the last call, if any.
    void processPendingChanges();

signals:
    void objectsDidChange(const ManagedObjectContext::Changes& changes);
    void didSave(const ManagedObjectContext::Changes& changes);

private:
    friend class ManagedObject;

    enum Notice : quint8 { noticeInserted = 1, noticeUpdated = 2, noticeDeleted = 4 };

    const EntityDescription& requireEntity(const QString& name) const;
    void validateRequest(const FetchRequest& request, const EntityDescription& entity) const;
    bool hasPendingChanges(const EntityDescription& entity, bool includesSubentities) const;
    ManagedObject* objectForRow(const PersistentStore::Row& row);
    QList<ManagedObject*> objectsWithIds(const EntityDescription& root, const QList<qint64>& ids);
    void loadRelations(const QList<ManagedObject*>& objects, int relationship);
    void objectDidChange(ManagedObject* object);
    void notice(ManagedObject* object, Notice kind);
    void scheduleNotification();
    void markDeleted(ManagedObject* object);
    void validateForSave();
    void writeChanges();
    void free(const QList<ManagedObject*>& objects);

    std::shared_ptr<const ManagedObjectModel> model_;
    std::unique_ptr<PersistentStore> store_;
    QHash<const EntityDescription*, QHash<qint64, ManagedObject*>> registered_; // by root entity
    QList<ManagedObject*> inserted_;
    QList<ManagedObject*> updated_;
    QList<ManagedObject*> deleted_;
    QList<ManagedObject*> noticeOrder_;
    bool notificationScheduled_ = false;
    QVariantMap pendingMetadata_;
    quint64 nextSequence_ = 1;
};

Q_DECLARE_METATYPE(ManagedObjectContext::Changes)
