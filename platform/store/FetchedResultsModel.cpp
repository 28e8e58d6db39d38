/*
 * Keeps a sorted list of managed objects in step with a context and reports each difference to
 * views as row changes. The constructor checks the entity and connects to the context, but changes
 * are ignored until performFetch has filled the list. From then on contextChanged sorts each
 * change set into leaving, staying and arriving objects and applies them in that order. The list,
 * the member set and the tie-breaking numbers describe the same objects and must be changed
 * together, between the begin and end calls that Qt requires.
 */
#include "FetchedResultsModel.h"

#include "StoreError.h"
#include "StoreValues.h"

#include <QSet>

FetchedResultsModel::FetchedResultsModel(ManagedObjectContext& context, FetchRequest request, QObject* parent)
    : QAbstractListModel(parent), context_(&context), request_(std::move(request))
{
    entity_ = context.model().entity(request_.entityName);
    if (!entity_) {
        throw StoreError(StoreError::Code::invalidFetch,
                         QStringLiteral("Unknown entity ") + request_.entityName);
    }
    for (const SortDescriptor& sort : request_.sortDescriptors) {
        sortIndexes_.append(entity_->indexOfAttribute(sort.key));
    }
    roles_.insert(objectRole, "object");
    for (int i = 0; i < entity_->allAttributes.size(); ++i) {
        // Attribute i gets role objectRole + 1 + i, so the first one is objectRole + 1; data()
        // subtracts the same offset.
        roles_.insert(objectRole + 1 + i, entity_->allAttributes[i].name.toUtf8());
    }
    // A limited list would need to pull in the next object whenever a row leaves, which
    // contextChanged does not do, so the whole result is kept.
    request_.fetchLimit = 0;
    request_.fetchOffset = 0;
    connect(&context, &ManagedObjectContext::objectsDidChange, this, &FetchedResultsModel::contextChanged);
}

// Works once; later calls return at once. The fetch runs before the reset begins, so if it throws
// the model is unchanged and the call can be repeated.
void FetchedResultsModel::performFetch()
{
    if (fetched_) {
        return;
    }
    FetchRequest ordered = request_;
    const QList<ManagedObject*> objects = context_->fetch(ordered);
    beginResetModel();
    objects_ = objects;
    members_ = QSet<ManagedObject*>(objects.begin(), objects.end());
    for (ManagedObject* object : objects) {
        // Numbers follow the fetched order, so objects that sort equal keep that order later.
        order_.insert(object, nextOrder_++);
    }
    endResetModel();
    fetched_ = true;
    emit didChangeContent();
}

int FetchedResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(objects_.size());
}

QVariant FetchedResultsModel::data(const QModelIndex& index, int role) const
{
    // value() gives null for a row out of range, including the -1 of an invalid index.
    ManagedObject* object = objects_.value(index.row());
    if (!object) {
        return {};
    }
    if (role == objectRole) {
        return QVariant::fromValue(object);
    }
    const int attribute = role - objectRole - 1;
    // The object's own entity is used, which may be a sub-entity. Inherited attributes come first
    // there, so an index taken from the fetched entity names the same attribute.
    if (attribute < 0 || attribute >= object->entity().allAttributes.size()) {
        return {};
    }
    return object->value(object->entity().allAttributes[attribute].name);
}

QHash<int, QByteArray> FetchedResultsModel::roleNames() const
{
    return roles_;
}

bool FetchedResultsModel::belongs(const ManagedObject* object) const
{
    const EntityDescription& kind = object->entity();
    if (&kind != entity_ && !(request_.includesSubentities && kind.isKindOf(*entity_))) {
        return false;
    }
    // Deletion is tested first, so the predicate is not evaluated on a deleted object.
    return !object->isDeleted() && (!request_.predicate || request_.predicate->evaluate(*object));
}

// The first sort key that differs decides, and a descending key flips the sign. If all are equal
// the lower arrival number wins, so an object needs its number in order_ before it is compared.
bool FetchedResultsModel::precedes(const ManagedObject* a, const ManagedObject* b) const
{
    for (int i = 0; i < sortIndexes_.size(); ++i) {
        const QString& key = request_.sortDescriptors[i].key;
        const int order = StoreValues::compare(storedForm(*entity_, key, a->value(key)),
                                               storedForm(*entity_, key, b->value(key)));
        if (order != 0) {
            return request_.sortDescriptors[i].ascending ? order < 0 : order > 0;
        }
    }
    return order_.value(const_cast<ManagedObject*>(a)) < order_.value(const_cast<ManagedObject*>(b));
}

qsizetype FetchedResultsModel::insertionIndex(const ManagedObject* object,
                                              const QSet<ManagedObject*>* unsettled) const
{
    if (!unsettled) {
        // The list is sorted: binary search.
        qsizetype low = 0;
        qsizetype high = objects_.size();
        // Finds the first row that does not precede the object. With values 1, 3, 5 and a new 4,
        // the middle row 3 precedes it, so low becomes 2; row 2 holds 5, so high becomes 2 and the
        // result is 2.
        while (low < high) {
            const qsizetype middle = (low + high) / 2;
            if (precedes(objects_[middle], object)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }
    // The object itself and those still waiting to move are out of order: place it before the first
    // settled successor.
    for (qsizetype i = 0; i < objects_.size(); ++i) {
        if (objects_[i] != object && !unsettled->contains(objects_[i]) && precedes(object, objects_[i])) {
            return i;
        }
    }
    return objects_.size();
}

// Leaving objects go first because the placement of the others compares values of the objects
// still in the list.
void FetchedResultsModel::contextChanged(const ManagedObjectContext::Changes& changes)
{
    if (!fetched_) {
        return;
    }
    bool changed = false;
    // Removals: deleted objects and those that no longer match.
    QList<ManagedObject*> leaving;
    for (ManagedObject* object : changes.deleted) {
        if (members_.contains(object)) {
            leaving.append(object);
        }
    }
    QList<ManagedObject*> staying;
    QList<ManagedObject*> arriving;
    for (ManagedObject* object : changes.updated) {
        const bool member = members_.contains(object);
        const bool matches = belongs(object);
        if (member && !matches) {
            leaving.append(object);
        } else if (member) {
            staying.append(object);
        } else if (matches) {
            arriving.append(object);
        }
    }
    for (ManagedObject* object : changes.inserted) {
        if (!members_.contains(object) && belongs(object)) {
            arriving.append(object);
        }
    }
    if (!leaving.isEmpty()) {
        const QSet<ManagedObject*> gone(leaving.begin(), leaving.end());
        // Works from the end so that rows still to be visited keep their numbers, and joins
        // neighbours into one removal. If rows 2, 3 and 5 go, row 5 is removed first, then 2 to 3
        // together.
        for (qsizetype row = objects_.size() - 1; row >= 0; --row) {
            if (!gone.contains(objects_[row])) {
                continue;
            }
            qsizetype first = row;
            while (first > 0 && gone.contains(objects_[first - 1])) {
                --first;
            }
            beginRemoveRows({}, int(first), int(row));
            for (qsizetype i = first; i <= row; ++i) {
                members_.remove(objects_[i]);
                order_.remove(objects_[i]);
            }
            objects_.remove(first, row - first + 1);
            endRemoveRows();
            row = first;
        }
        changed = true;
    }
    // Updated members move to where their new values sort them.
    QSet<ManagedObject*> unsettled(staying.begin(), staying.end());
    for (ManagedObject* object : staying) {
        const qsizetype from = objects_.indexOf(object);
        // Taken out of the set before it is placed, so the members handled after it can use it as
        // a settled neighbour.
        unsettled.remove(object);
        qsizetype to = insertionIndex(object, &unsettled);
        if (to > from) {
            // In 1, 3, 5 let the first value become 4: the scan stops at row 2, before the 5, and
            // taking out row 0 makes that row 1.
            --to; // index after taking the row out
        }
        if (to != from) {
            // Qt counts the destination in rows before the move, so a downward move needs the one
            // added back: row 0 going to row 1 is announced with destination 2.
            beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
            objects_.move(from, to);
            endMoveRows();
        }
        const QModelIndex index = this->index(int(to));
        // Sent even if the row stayed in place, since an attribute outside the sort keys may have
        // changed.
        emit dataChanged(index, index);
        changed = true;
    }
    // New members, in row order among themselves.
    std::stable_sort(arriving.begin(), arriving.end(), [](const ManagedObject* a, const ManagedObject* b) {
        // Objects with a positive row id come before the rest: ids 7, 0, 3 become 3, 7, 0.
        if ((a->rowId() > 0) != (b->rowId() > 0)) {
            return a->rowId() > 0;
        }
        return a->rowId() < b->rowId();
    });
    for (ManagedObject* object : arriving) {
        // Numbered before the search, which needs it for ties; being the highest number so far, it
        // puts the object after its equals.
        order_.insert(object, nextOrder_++);
        const qsizetype row = insertionIndex(object, nullptr);
        beginInsertRows({}, int(row), int(row));
        objects_.insert(row, object);
        members_.insert(object);
        endInsertRows();
        changed = true;
    }
    if (changed) {
        // Emitted once for the whole change set, when all rows are in their final places.
        emit didChangeContent();
    }
}
