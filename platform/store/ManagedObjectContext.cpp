/*
 * Keeps one object per stored row, tracks inserted, changed and deleted objects in three lists,
 * and writes them to the store in one transaction. Objects enter through insertObject or
 * objectForRow and report edits through objectDidChange; fetches merge stored rows with unsaved
 * changes. Saving validates, writes, then brings the state in memory into line, while rollback
 * returns objects to their committed values. Notices are collected and sent as one batch from the
 * event loop, or at the start of save and rollback. No locks are taken here, so other threads go
 * through perform or performAndWait.
 */
#include "ManagedObjectContext.h"

#include "StoreError.h"
#include "StoreValues.h"

#include <QMetaObject>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <exception>

namespace {

// Offset that sorts unsaved objects after saved ones, provided row ids stay below it. Row 7 gets
// key 7, while an unsaved object with sequence 3 gets 2^62 + 3.
constexpr quint64 unsavedOrder = quint64(1) << 62;

quint64 orderKey(const ManagedObject* object, quint64 sequence)
{
    return object->rowId() > 0 ? quint64(object->rowId()) : unsavedOrder + sequence;
}

} // namespace

ManagedObjectContext::ManagedObjectContext(std::shared_ptr<const ManagedObjectModel> model,
                                           const QString& path, QObject* parent)
    : QObject(parent), model_(std::move(model))
{
    // Registration lets signals carry Changes over queued connections to other threads.
    qRegisterMetaType<ManagedObjectContext::Changes>();
    // The model parameter has been moved from, so the store is built from model_.
    store_ = std::make_unique<PersistentStore>(*model_, path);
}

ManagedObjectContext::~ManagedObjectContext()
{
    // Saved and loaded objects sit in registered_, new ones in inserted_, and an unsaved deletion
    // removes an object from neither. The set makes sure that each is freed once.
    QSet<ManagedObject*> all(inserted_.begin(), inserted_.end());
    for (const auto& rows : std::as_const(registered_)) {
        for (ManagedObject* object : rows) {
            all.insert(object);
        }
    }
    qDeleteAll(all);
}

QString ManagedObjectContext::storePath() const
{
    return store_->path();
}

const EntityDescription& ManagedObjectContext::requireEntity(const QString& name) const
{
    const EntityDescription* entity = model_->entity(name);
    if (!entity) {
        throw StoreError(StoreError::Code::invalidFetch, QStringLiteral("Unknown entity ") + name);
    }
    return *entity;
}

ManagedObject* ManagedObjectContext::insertObject(const QString& entityName)
{
    const EntityDescription& entity = requireEntity(entityName);
    // Ownership passes from the smart pointer to the context's raw pointers: inserted_ until the
    // save, registered_ afterwards. The entity pointer set next leads into the model, which
    // therefore has to outlive the object.
    ManagedObject* object = entity.make().release();
    object->entity_ = &entity;
    object->context_ = this;
    object->values_.resize(entity.allAttributes.size());
    for (int i = 0; i < entity.allAttributes.size(); ++i) {
        // Numbers start at 0; other types keep an invalid variant, which means no value.
        if (entity.allAttributes[i].type == AttributeType::int64) {
            object->values_[i] = qint64(0);
        } else if (entity.allAttributes[i].type == AttributeType::real) {
            object->values_[i] = 0.0;
        }
    }
    object->relations_.resize(entity.allRelationships.size());
    for (ManagedObject::Relation& relation : object->relations_) {
        // A new object has no row to read from, so its empty relationships count as loaded.
        // Otherwise the first access would query the store with row id 0.
        relation.loaded = true;
    }
    object->inserted_ = true;
    object->sequence_ = nextSequence_++;
    inserted_.append(object);
    // Values set by the hook add an update notice before the insert notice. The object is still
    // reported as inserted, because processPendingChanges tests the insert bit before it falls
    // back to updated.
    object->awakeFromInsert();
    notice(object, noticeInserted);
    return object;
}

ManagedObject* ManagedObjectContext::objectForRow(const PersistentStore::Row& row)
{
    QHash<qint64, ManagedObject*>& rows = registered_[row.entity->root];
    // The object already in memory wins and the row's values are ignored, so unsaved edits survive
    // a fetch and pointers to the row stay the same. Lookup goes by root entity, so sub-entities
    // of one root share one id space.
    if (ManagedObject* known = rows.value(row.id)) {
        return known;
    }
    ManagedObject* object = row.entity->make().release();
    object->entity_ = row.entity;
    object->context_ = this;
    object->rowId_ = row.id;
    object->values_ = row.values;
    for (int i = 0; i < row.entity->allAttributes.size(); ++i) {
        const AttributeType type = row.entity->allAttributes[i].type;
        if (!object->values_[i].isValid() && (type == AttributeType::int64 || type == AttributeType::real)) {
            object->values_[i] = type == AttributeType::int64 ? QVariant(qint64(0)) : QVariant(0.0);
        }
    }
    // Copied after the zero fill above, so a number missing in the store does not look like an
    // edit to writeChanges.
    object->committed_ = object->values_;
    object->relations_.resize(row.entity->allRelationships.size());
    for (int i = 0; i < row.toOne.size(); ++i) {
        object->relations_[i].storedToOne = row.toOne[i];
    }
    // Registered before the hook runs: if awakeFromFetch follows a relationship that leads back to
    // this row, it finds this object instead of creating a second one.
    rows.insert(row.id, object);
    object->awakeFromFetch();
    return object;
}

// Returns objects in the order of ids and leaves out ids that have no row. Just the ids not yet in
// memory are asked for, in a single query. Objects with an unsaved deletion are included, so
// callers that don't want them must filter.
QList<ManagedObject*> ManagedObjectContext::objectsWithIds(const EntityDescription& root,
                                                           const QList<qint64>& ids)
{
    QHash<qint64, ManagedObject*>& rows = registered_[&root];
    QList<qint64> missing;
    for (qint64 id : ids) {
        if (!rows.contains(id)) {
            missing.append(id);
        }
    }
    if (!missing.isEmpty()) {
        for (const PersistentStore::Row& row : store_->rowsWithIds(root, missing)) {
            objectForRow(row);
        }
    }
    QList<ManagedObject*> objects;
    for (qint64 id : ids) {
        if (ManagedObject* object = rows.value(id)) {
            objects.append(object);
        }
    }
    return objects;
}

// Fills one relationship for a whole batch, so that many owners do not cost a query each.
// Relationships already loaded are skipped, which protects unsaved edits in them. The index must
// stand for the same relationship in each object passed.
void ManagedObjectContext::loadRelations(const QList<ManagedObject*>& objects, int relationship)
{
    QList<ManagedObject*> pending;
    for (ManagedObject* object : objects) {
        if (!object->relations_[relationship].loaded) {
            pending.append(object);
        }
    }
    if (pending.isEmpty()) {
        return;
    }
    const EntityDescription& entity = pending.first()->entity();
    const RelationshipDescription& description = entity.allRelationships[relationship];
    const EntityDescription& destinationRoot = *entity.destinations[relationship]->root;
    // Rows whose deletion is not yet saved are still in the store, so their objects are filtered
    // out here.
    auto keep = [](QList<ManagedObject*> found) {
        found.removeIf([](ManagedObject* object) { return object->isDeleted(); });
        return found;
    };
    if (!description.toMany) {
        QList<qint64> ids;
        for (ManagedObject* object : pending) {
            if (object->relations_[relationship].storedToOne > 0) {
                ids.append(object->relations_[relationship].storedToOne);
            }
        }
        objectsWithIds(destinationRoot, ids);
        const QHash<qint64, ManagedObject*>& rows = registered_[&destinationRoot];
        for (ManagedObject* object : pending) {
            ManagedObject::Relation& relation = object->relations_[relationship];
            // An id of 0 finds nothing and gives an empty relationship. With stored ids 4, 4 and
            // 0, the first two objects share the object of row 4 and the third gets none.
            ManagedObject* target = rows.value(relation.storedToOne);
            relation.objects = keep(target ? QList<ManagedObject*>{target} : QList<ManagedObject*>{});
            relation.loaded = true;
        }
        return;
    }
    // Objects of different sub-entities share the relationship's index, so one query serves them all.
    QList<qint64> owners;
    for (ManagedObject* object : pending) {
        owners.append(object->rowId());
    }
    const QHash<qint64, QList<qint64>> related = store_->relatedIds(entity, relationship, owners);
    QList<qint64> all;
    for (const QList<qint64>& ids : related) {
        all.append(ids);
    }
    // Brings the targets of all owners into registered_ at once, so the loop below needs only
    // lookups.
    objectsWithIds(destinationRoot, all);
    const QHash<qint64, ManagedObject*>& rows = registered_[&destinationRoot];
    for (ManagedObject* object : pending) {
        QList<ManagedObject*> targets;
        for (qint64 id : related.value(object->rowId())) {
            if (ManagedObject* target = rows.value(id)) {
                targets.append(target);
            }
        }
        object->relations_[relationship].objects = keep(targets);
        object->relations_[relationship].loaded = true;
    }
}

void ManagedObjectContext::objectDidChange(ManagedObject* object)
{
    // Edits to a deleted object are not tracked, since its row is about to go.
    if (object->deleted_) {
        return;
    }
    // An inserted object stays out of updated_, because its insert writes the values it has at
    // save time. Its edits are still announced.
    if (!object->inserted_ && !object->updated_) {
        object->updated_ = true;
        updated_.append(object);
    }
    notice(object, noticeUpdated);
}

void ManagedObjectContext::notice(ManagedObject* object, Notice kind)
{
    // No bits set means the object is not in the list yet, so it enters once per batch however
    // often it changes.
    if (object->notices_ == 0) {
        noticeOrder_.append(object);
    }
    object->notices_ |= kind;
    scheduleNotification();
}

void ManagedObjectContext::scheduleNotification()
{
    if (notificationScheduled_) {
        return;
    }
    notificationScheduled_ = true;
    // The queued call runs when control returns to the event loop of the context's thread, so a
    // burst of edits ends in one signal. If save or rollback has sent the batch already, the late
    // call finds the list empty and does nothing.
    QMetaObject::invokeMethod(this, &ManagedObjectContext::processPendingChanges, Qt::QueuedConnection);
}

void ManagedObjectContext::processPendingChanges()
{
    notificationScheduled_ = false;
    if (noticeOrder_.isEmpty()) {
        return;
    }
    Changes changes;
    for (ManagedObject* object : std::as_const(noticeOrder_)) {
        const quint8 kinds = object->notices_;
        object->notices_ = 0;
        // The bits of one batch are merged: insert then edit reports inserted, edit then delete
        // reports deleted, and insert then delete reports nothing, as listeners never heard of the
        // object.
        if (kinds & noticeDeleted) {
            if (!(kinds & noticeInserted)) {
                changes.deleted.append(object);
            }
        } else if (kinds & noticeInserted) {
            changes.inserted.append(object);
        } else {
            changes.updated.append(object);
        }
    }
    // Emptied before the signal, so edits made inside a slot start a new batch.
    noticeOrder_.clear();
    if (!changes.isEmpty()) {
        emit objectsDidChange(changes);
    }
}

void ManagedObjectContext::markDeleted(ManagedObject* object)
{
    // The hook must run before deleted_ is set, because objectDidChange ignores deleted objects
    // and edits made by the hook would not be recorded.
    object->prepareForDeletion();
    object->deleted_ = true;
    deleted_.append(object);
    notice(object, noticeDeleted);
}

// Deletes level by level. Objects of a level are grouped by entity, so that loadRelations can
// fetch each relationship for the whole group. Null, objects already deleted and objects of
// another context are ignored.
void ManagedObjectContext::deleteObject(ManagedObject* object)
{
    if (!object || object->deleted_ || object->context_ != this) {
        return;
    }
    markDeleted(object);
    QList<ManagedObject*> level{object};
    while (!level.isEmpty()) {
        QHash<const EntityDescription*, QList<ManagedObject*>> byEntity;
        for (ManagedObject* deleted : level) {
            byEntity[&deleted->entity()].append(deleted);
        }
        QList<ManagedObject*> next;
        for (auto group = byEntity.begin(); group != byEntity.end(); ++group) {
            const EntityDescription& entity = *group.key();
            for (int r = 0; r < entity.allRelationships.size(); ++r) {
                const RelationshipDescription& description = entity.allRelationships[r];
                loadRelations(group.value(), r);
                for (ManagedObject* deleted : group.value()) {
                    for (ManagedObject* target : deleted->relations_[r].objects) {
                        // This test also ends cycles: if A cascades to B and B back to A, A is
                        // already marked when B's targets are visited.
                        if (target->deleted_) {
                            continue;
                        }
                        switch (description.deleteRule) {
                        case DeleteRule::cascade:
                            markDeleted(target);
                            next.append(target);
                            break;
                        case DeleteRule::nullify:
                            // Edits the target's side and leaves the list being walked unchanged.
                            // The target is marked as changed, so the save writes the cleared
                            // link.
                            target->removeFromRelation(target->relationshipIndex(description.inverse),
                                                       deleted);
                            break;
                        case DeleteRule::deny:
                            break; // checked by the next save
                        }
                    }
                }
            }
        }
        level = next;
    }
}

// Objects inserted and deleted without a save in between do not count. They stay in the lists
// until a save that has something to write, or a rollback, frees them.
bool ManagedObjectContext::hasChanges() const
{
    for (const QList<ManagedObject*>* list : {&inserted_, &updated_, &deleted_}) {
        for (const ManagedObject* object : *list) {
            if (!(object->inserted_ && object->deleted_)) {
                return true;
            }
        }
    }
    return false;
}

// Coarser than hasChanges: a listed object of the entity counts even if it was inserted and then
// deleted. The answer decides whether fetch, fetchValues and count may rely on the store alone.
bool ManagedObjectContext::hasPendingChanges(const EntityDescription& entity, bool includesSubentities) const
{
    for (const QList<ManagedObject*>* list : {&inserted_, &updated_, &deleted_}) {
        for (const ManagedObject* object : *list) {
            const EntityDescription& kind = object->entity();
            if (&kind == &entity || (includesSubentities && kind.isKindOf(entity))) {
                return true;
            }
        }
    }
    return false;
}

void ManagedObjectContext::validateRequest(const FetchRequest& request, const EntityDescription& entity) const
{
    if (request.predicate) {
        request.predicate->validate(entity);
    }
    // Checked up front, so the sort in fetch can use the attribute indexes without testing them.
    for (const SortDescriptor& sort : request.sortDescriptors) {
        if (entity.indexOfAttribute(sort.key) < 0) {
            throw StoreError(StoreError::Code::invalidFetch,
                             QStringLiteral("Unknown sort key %1 of entity %2").arg(sort.key, entity.name));
        }
    }
}

// With no pending changes of the entity, the store's rows are the answer as they come. Otherwise
// the store still judges by old values, so edited objects are tested again, changed and new
// objects that match are added, and order and page are worked out here.
QList<ManagedObject*> ManagedObjectContext::fetch(const FetchRequest& request)
{
    const EntityDescription& entity = requireEntity(request.entityName);
    validateRequest(request, entity);
    const bool pending = hasPendingChanges(entity, request.includesSubentities);
    auto matches = [&](const ManagedObject* object) {
        const EntityDescription& kind = object->entity();
        if (&kind != &entity && !(request.includesSubentities && kind.isKindOf(entity))) {
            return false;
        }
        return !object->deleted_ && (!request.predicate || request.predicate->evaluate(*object));
    };
    QList<ManagedObject*> results;
    QSet<ManagedObject*> seen;
    for (const PersistentStore::Row& row : store_->fetchRows(request, !pending)) {
        ManagedObject* object = objectForRow(row);
        // Take a predicate age > 30. An object stored with 40 and edited to 20 still comes back
        // from the store and is dropped here; one edited from 20 to 40 does not come back and is
        // added from updated_ below.
        if (object->deleted_ || (pending && object->updated_ && !matches(object))) {
            continue;
        }
        results.append(object);
        if (pending) {
            seen.insert(object);
        }
    }
    if (!pending) {
        return results;
    }
    for (ManagedObject* object : std::as_const(updated_)) {
        // The set keeps an edited object that the store also returned from appearing twice.
        // Inserted objects have no row yet, so their loop needs no such check.
        if (!seen.contains(object) && matches(object)) {
            results.append(object);
        }
    }
    for (ManagedObject* object : std::as_const(inserted_)) {
        if (matches(object)) {
            results.append(object);
        }
    }
    std::stable_sort(results.begin(), results.end(), [&](const ManagedObject* a, const ManagedObject* b) {
        for (const SortDescriptor& sort : request.sortDescriptors) {
            // The index comes from the requested entity but is used on sub-entity objects too, so
            // inherited attributes must have the same index in both.
            const int index = entity.indexOfAttribute(sort.key);
            const int order = StoreValues::compare(a->values_[index], b->values_[index]);
            if (order != 0) {
                return sort.ascending ? order < 0 : order > 0;
            }
        }
        // Ties fall back to row id, then insertion order, which keeps pages stable between calls.
        return orderKey(a, a->sequence_) < orderKey(b, b->sequence_);
    });
    // An offset past the end gives an empty list, and a limit of 0 means no limit. With 10
    // results, offset 8 and limit 5, the last two are returned.
    const qsizetype from = std::min<qsizetype>(request.fetchOffset, results.size());
    const qsizetype count = request.fetchLimit > 0 ? request.fetchLimit : results.size();
    return results.mid(from, count);
}

QList<QVariantList> ManagedObjectContext::fetchValues(const FetchRequest& request, const QStringList& keys)
{
    const EntityDescription& entity = requireEntity(request.entityName);
    validateRequest(request, entity);
    QList<QVariantList> rows;
    // Pending changes force the way through objects, so that unsaved edits show up in the values.
    // Without them the columns are read directly and no objects are created.
    if (hasPendingChanges(entity, request.includesSubentities)) {
        for (const ManagedObject* object : fetch(request)) {
            QVariantList values;
            for (const QString& key : keys) {
                values.append(object->value(key));
            }
            rows.append(values);
        }
        return rows;
    }
    QList<AttributeType> types;
    for (const QString& key : keys) {
        const int index = entity.indexOfAttribute(key);
        if (index < 0) {
            throw StoreError(StoreError::Code::invalidFetch,
                             QStringLiteral("%1 has no attribute %2.").arg(entity.name, key));
        }
        types.append(entity.allAttributes[index].type);
    }
    rows = store_->fetchAttributeValues(request, keys);
    for (QVariantList& values : rows) {
        for (qsizetype column = 0; column < values.size(); ++column) {
            values[column] = values[column].isNull() ? QVariant() : StoreValues::toNatural(types[column], values[column]);
        }
    }
    return rows;
}

qint64 ManagedObjectContext::count(const FetchRequest& request)
{
    const EntityDescription& entity = requireEntity(request.entityName);
    validateRequest(request, entity);
    if (hasPendingChanges(entity, request.includesSubentities)) {
        return fetch(request).size();
    }
    // Offset and limit are applied to the store's total. With 10 matches, offset 8 and limit 5 the
    // result is 2; offset 12 gives 0 instead of -2.
    const qint64 total = std::max<qint64>(0, store_->countRows(request) - request.fetchOffset);
    return request.fetchLimit > 0 ? std::min<qint64>(total, request.fetchLimit) : total;
}

void ManagedObjectContext::validateForSave()
{
    QList<StoreError> errors;
    // Collects StoreErrors so that one pass reports the problems of all objects. Exceptions of
    // other types go straight to the caller of save.
    auto check = [&](ManagedObject* object, auto hook) {
        try {
            (object->*hook)();
        } catch (const StoreError& error) {
            errors.append(error);
        }
    };
    for (ManagedObject* object : std::as_const(inserted_)) {
        if (!object->deleted_) {
            check(object, &ManagedObject::validateForInsert);
        }
    }
    for (ManagedObject* object : std::as_const(updated_)) {
        if (!object->deleted_) {
            check(object, &ManagedObject::validateForUpdate);
        }
    }
    for (ManagedObject* object : std::as_const(deleted_)) {
        const EntityDescription& entity = object->entity();
        for (int r = 0; r < entity.allRelationships.size(); ++r) {
            if (entity.allRelationships[r].deleteRule != DeleteRule::deny) {
                continue;
            }
            for (const ManagedObject* target : object->loadedRelation(r).objects) {
                // Deny is tested here and not in deleteObject, so an owner and its targets may be
                // deleted in either order as long as both are gone by the save.
                if (!target->deleted_) {
                    errors.append(StoreError(StoreError::Code::validation,
                                             QStringLiteral("%1 cannot be deleted while its %2 remain.")
                                                 .arg(entity.name, entity.allRelationships[r].name)));
                    break;
                }
            }
        }
    }
    // A single error is thrown unchanged and keeps its own code; two or more are wrapped as
    // details of one validation error.
    if (errors.size() == 1) {
        throw errors.first();
    }
    if (!errors.isEmpty()) {
        StoreError multiple(StoreError::Code::validation,
                            QStringLiteral("Multiple validation errors occurred."));
        for (const StoreError& error : errors) {
            multiple.addDetailedError(error);
        }
        throw multiple;
    }
}

// Order matters within the transaction. Inserts come first to obtain row ids, then to-one links
// that had to wait, then deletions and updates. Join tables are last, because by then the inserted
// objects they link have ids.
void ManagedObjectContext::writeChanges()
{
    QList<ManagedObject*> assigned;
    store_->begin();
    try {
        QList<ManagedObject*> laterToOne;
        for (ManagedObject* object : std::as_const(inserted_)) {
            if (object->deleted_) {
                continue;
            }
            const EntityDescription& entity = object->entity();
            QVector<qint64> toOne(entity.allRelationships.size());
            bool later = false;
            for (int r = 0; r < toOne.size(); ++r) {
                if (!entity.allRelationships[r].toMany && !object->relations_[r].objects.isEmpty()) {
                    toOne[r] = object->relations_[r].objects.first()->rowId_;
                    // A target that comes later in inserted_ still has row id 0. If a child
                    // precedes its parent, the child is first inserted with 0; once the parent has
                    // id 12, say, the second pass writes 12 into the child's row.
                    later = later || toOne[r] == 0;
                }
            }
            object->rowId_ = store_->insertRow(entity, object->values_, toOne);
            // Remembered so that the ids can be taken back if a later step fails.
            assigned.append(object);
            if (later) {
                laterToOne.append(object);
            }
        }
        for (ManagedObject* object : std::as_const(laterToOne)) {
            const EntityDescription& entity = object->entity();
            for (int r = 0; r < entity.allRelationships.size(); ++r) {
                if (!entity.allRelationships[r].toMany && !object->relations_[r].objects.isEmpty()) {
                    store_->setToOne(entity, r, object->rowId_,
                                     object->relations_[r].objects.first()->rowId_);
                }
            }
        }
        QHash<const EntityDescription*, QList<qint64>> deletedRows;
        for (ManagedObject* object : std::as_const(deleted_)) {
            // Objects that were never saved have no row to delete. The others are grouped by root,
            // since deleteRows works on one root at a time.
            if (object->rowId_ > 0) {
                deletedRows[object->entity().root].append(object->rowId_);
            }
        }
        for (auto rows = deletedRows.cbegin(); rows != deletedRows.cend(); ++rows) {
            store_->deleteRows(*rows.key(), rows.value());
        }
        for (ManagedObject* object : std::as_const(updated_)) {
            if (object->deleted_) {
                continue;
            }
            const EntityDescription& entity = object->entity();
            QList<int> changed;
            for (int i = 0; i < object->values_.size(); ++i) {
                // Compared with the last committed state, not with a record of edits: an attribute
                // set from 5 to 7 and back to 5 is not in the list.
                if (object->values_[i] != object->committed_[i] ||
                    object->values_[i].isValid() != object->committed_[i].isValid()) {
                    changed.append(i);
                }
            }
            store_->updateRow(entity, object->rowId_, changed, object->values_);
            for (int r = 0; r < entity.allRelationships.size(); ++r) {
                const ManagedObject::Relation& relation = object->relations_[r];
                if (!entity.allRelationships[r].toMany && relation.dirty) {
                    store_->setToOne(entity, r, object->rowId_,
                                     relation.objects.isEmpty() ? 0 : relation.objects.first()->rowId_);
                }
            }
        }
        for (const QList<ManagedObject*>* list : {&inserted_, &updated_}) {
            for (ManagedObject* object : *list) {
                if (object->deleted_) {
                    continue;
                }
                const EntityDescription& entity = object->entity();
                for (int r = 0; r < entity.allRelationships.size(); ++r) {
                    const ManagedObject::Relation& relation = object->relations_[r];
                    // Linking two objects marks both ends dirty, so the table can be written from
                    // the owning end alone. It receives the complete list of targets, not the
                    // difference.
                    if (!relation.dirty || !store_->ownsJoinTable(entity, r)) {
                        continue;
                    }
                    QList<qint64> targets;
                    for (const ManagedObject* target : relation.objects) {
                        targets.append(target->rowId_);
                    }
                    store_->replaceToMany(entity, r, object->rowId_, targets, object->inserted_);
                }
            }
        }
        if (!pendingMetadata_.isEmpty()) {
            store_->writeMetadata(pendingMetadata_);
        }
        store_->commit();
    } catch (...) {
        // Nothing stays written and the new objects return to row id 0, the mark of an unsaved
        // object. The change lists are untouched, so the save can be tried again.
        store_->rollback();
        for (ManagedObject* object : std::as_const(assigned)) {
            object->rowId_ = 0;
        }
        throw;
    }
}

void ManagedObjectContext::save()
{
    // Listeners hear of the edits before the save, and changes they make in their slots are saved
    // along with the rest.
    processPendingChanges();
    if (!hasChanges() && pendingMetadata_.isEmpty()) {
        return;
    }
    // Both this call and writeChanges may throw, and leave the change lists as they are. The state
    // in memory is brought up to date only once the transaction has been committed.
    validateForSave();
    writeChanges();
    pendingMetadata_.clear();

    Changes saved;
    QList<ManagedObject*> gone;
    for (ManagedObject* object : std::as_const(inserted_)) {
        if (object->deleted_) {
            gone.append(object);
            continue;
        }
        // The row id is known from here on, so later fetches return this same object for the row.
        registered_[object->entity().root].insert(object->rowId_, object);
        saved.inserted.append(object);
    }
    for (ManagedObject* object : std::as_const(updated_)) {
        if (!object->deleted_) {
            saved.updated.append(object);
        }
    }
    for (ManagedObject* object : std::as_const(deleted_)) {
        if (object->rowId_ > 0) {
            registered_[object->entity().root].remove(object->rowId_);
            saved.deleted.append(object);
        }
        // Objects both inserted and deleted went into gone in the first loop; adding them again
        // would free them twice.
        if (!object->inserted_) {
            gone.append(object);
        }
    }
    for (QList<ManagedObject*>* list : {&saved.inserted, &saved.updated}) {
        for (ManagedObject* object : *list) {
            object->inserted_ = false;
            object->updated_ = false;
            // The new baseline for the next comparison in writeChanges and for rollback.
            object->committed_ = object->values_;
            const EntityDescription& entity = object->entity();
            for (int r = 0; r < object->relations_.size(); ++r) {
                ManagedObject::Relation& relation = object->relations_[r];
                relation.dirty = false;
                // The target has its row id by now, even if it was inserted in this save. A
                // relationship that was never loaded keeps the id it was read with.
                if (!entity.allRelationships[r].toMany && relation.loaded) {
                    relation.storedToOne = relation.objects.isEmpty() ? 0 : relation.objects.first()->rowId_;
                }
            }
        }
    }
    inserted_.clear();
    updated_.clear();
    deleted_.clear();
    // The lists are already empty, so a slot sees a context without changes. Deleted objects are
    // still alive during the signal but are freed right after it, so a slot must not keep those
    // pointers.
    emit didSave(saved);
    free(gone);
}

void ManagedObjectContext::rollback()
{
    // Sends the notices of the edits first, so that listeners see the reversal as a step of its
    // own.
    processPendingChanges();
    Changes changes;
    QList<ManagedObject*> gone;
    for (ManagedObject* object : std::as_const(inserted_)) {
        gone.append(object);
        if (!object->deleted_) {
            // Listeners were told of this object as inserted, so dropping it is reported as a
            // deletion. In the same way, undone deletions are reported below as insertions.
            changes.deleted.append(object);
        }
    }
    auto revert = [](ManagedObject* object) {
        object->values_ = object->committed_;
        object->updated_ = false;
        object->deleted_ = false;
        for (ManagedObject::Relation& relation : object->relations_) {
            // An unloaded relationship is read again on next access, from storedToOne or from the
            // store, which discards unsaved links.
            relation.loaded = false;
            relation.dirty = false;
            relation.objects.clear();
        }
    };
    for (ManagedObject* object : std::as_const(updated_)) {
        if (!object->deleted_) {
            changes.updated.append(object);
        }
        // Also clears deleted_ on objects that were edited and then deleted. They are still in
        // deleted_, so the next loop reports them, and reverting them a second time changes
        // nothing.
        revert(object);
    }
    for (ManagedObject* object : std::as_const(deleted_)) {
        // Inserted objects have no committed values to return to and are already in gone.
        if (!object->inserted_) {
            changes.inserted.append(object);
            revert(object);
        }
    }
    inserted_.clear();
    updated_.clear();
    deleted_.clear();
    pendingMetadata_.clear();
    // Loaded relationships of untouched objects may still hold inserted objects through inverses that
    // were never marked; reload every relationship that points at one.
    const QSet<ManagedObject*> dropped(gone.begin(), gone.end());
    for (const auto& rows : std::as_const(registered_)) {
        for (ManagedObject* object : rows) {
            for (ManagedObject::Relation& relation : object->relations_) {
                for (ManagedObject* target : relation.objects) {
                    if (dropped.contains(target)) {
                        relation.loaded = false;
                        relation.objects.clear();
                        break;
                    }
                }
            }
        }
    }
    // Must come before the objects are freed, since changes.deleted points at them.
    if (!changes.isEmpty()) {
        emit objectsDidChange(changes);
    }
    free(gone);
}

void ManagedObjectContext::free(const QList<ManagedObject*>& objects)
{
    for (ManagedObject* object : objects) {
        // A slot of the signal just sent may have edited one of these objects. Left in
        // noticeOrder_, its pointer would be used by processPendingChanges after the object is
        // gone.
        if (object->notices_ != 0) {
            noticeOrder_.removeOne(object);
        }
    }
    qDeleteAll(objects);
}

void ManagedObjectContext::perform(std::function<void()> work)
{
    // Returns at once; the work runs later on the context's thread, so an exception it throws
    // cannot reach this caller.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void ManagedObjectContext::performAndWait(const std::function<void()>& work)
{
    // A blocking queued call to the thread's own event loop would wait for itself forever, so the
    // work runs directly.
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    // Capturing by reference works because the caller is blocked until the lambda has finished.
    QMetaObject::invokeMethod(
        this,
        [&] {
            try {
                work();
            } catch (...) {
                // Exceptions must not travel through Qt's event loop, so this one is kept here and
                // thrown again on the calling thread.
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QVariant ManagedObjectContext::metadata(const QString& key) const
{
    // Asking contains first lets a pending invalid value hide the stored one.
    return pendingMetadata_.contains(key) ? pendingMetadata_.value(key) : store_->metadata().value(key);
}

void ManagedObjectContext::setMetadata(const QString& key, const QVariant& value)
{
    // Held in memory until save writes it, even when no object has changed. A failed save keeps it
    // and rollback drops it; hasChanges does not count it.
    pendingMetadata_.insert(key, value);
}
