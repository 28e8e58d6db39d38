/*
 * Reads and edits one object's attribute values and relationships, turning each key into an index
 * through the entity description. Attribute setters end in storeValue, which drops writes that
 * change nothing and otherwise reports to the context through markUpdated. Relationships are
 * loaded through the context on first use, so an edit starts from what the store holds. The public
 * relationship setters change this side first, then adjust the partners with removeFromRelation
 * and addToRelation, which work on one side each and so never call back and forth.
 */
#include "ManagedObject.h"

#include "ManagedObjectContext.h"
#include "StoreError.h"
#include "StoreValues.h"

#include <QSet>

int ManagedObject::attributeIndex(const QString& key) const
{
    const int index = entity_->indexOfAttribute(key);
    if (index < 0) {
        throw StoreError(StoreError::Code::invalidFetch,
                         QStringLiteral("Entity %1 has no attribute %2").arg(entity_->name, key));
    }
    return index;
}

int ManagedObject::relationshipIndex(const QString& key) const
{
    const int index = entity_->indexOfRelationship(key);
    if (index < 0) {
        throw StoreError(StoreError::Code::invalidFetch,
                         QStringLiteral("Entity %1 has no relationship %2").arg(entity_->name, key));
    }
    return index;
}

// This accessor and setValue convert between natural and stored form by the attribute's declared
// type. The typed accessors below work on the stored form directly and do not look at the declared
// type, so the caller must pick the one that fits the attribute.
QVariant ManagedObject::value(const QString& key) const
{
    const int index = attributeIndex(key);
    return StoreValues::toNatural(entity_->allAttributes[index].type, values_[index]);
}

void ManagedObject::setValue(const QString& key, const QVariant& value)
{
    const int index = attributeIndex(key);
    storeValue(index, StoreValues::toStored(entity_->allAttributes[index].type, value));
}

void ManagedObject::storeValue(int index, const QVariant& stored)
{
    // The separate validity test makes going from no value to an empty one count as a change,
    // whatever operator== says of the pair.
    if (values_[index] == stored && values_[index].isValid() == stored.isValid()) {
        return;
    }
    values_[index] = stored;
    markUpdated();
}

void ManagedObject::markUpdated()
{
    // Without a context the new value is kept but nothing is reported.
    if (context_) {
        context_->objectDidChange(this);
    }
}

std::optional<QString> ManagedObject::stringValue(const QString& key) const
{
    const QVariant& stored = values_[attributeIndex(key)];
    return stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt;
}

void ManagedObject::setStringValue(const QString& key, const std::optional<QString>& value)
{
    storeValue(attributeIndex(key), value ? QVariant(*value) : QVariant());
}

qint64 ManagedObject::int64Value(const QString& key) const
{
    // An invalid variant converts to 0, so a number without a value reads as 0.
    return values_[attributeIndex(key)].toLongLong();
}

void ManagedObject::setInt64Value(const QString& key, qint64 value)
{
    storeValue(attributeIndex(key), QVariant(value));
}

double ManagedObject::doubleValue(const QString& key) const
{
    return values_[attributeIndex(key)].toDouble();
}

void ManagedObject::setDoubleValue(const QString& key, double value)
{
    storeValue(attributeIndex(key), QVariant(value));
}

std::optional<QDateTime> ManagedObject::dateValue(const QString& key) const
{
    const QVariant& stored = values_[attributeIndex(key)];
    if (!stored.isValid()) {
        return std::nullopt;
    }
    // A stored 1500 reads back as 1970-01-01 00:00:01.500 UTC.
    return QDateTime::fromMSecsSinceEpoch(stored.toLongLong(), Qt::UTC);
}

void ManagedObject::setDateValue(const QString& key, const std::optional<QDateTime>& value)
{
    storeValue(attributeIndex(key), value ? QVariant(value->toMSecsSinceEpoch()) : QVariant());
}

std::optional<QByteArray> ManagedObject::dataValue(const QString& key) const
{
    const QVariant& stored = values_[attributeIndex(key)];
    return stored.isValid() ? std::optional<QByteArray>(stored.toByteArray()) : std::nullopt;
}

void ManagedObject::setDataValue(const QString& key, const std::optional<QByteArray>& value)
{
    storeValue(attributeIndex(key), value ? QVariant(*value) : QVariant());
}

// Const because plain reads may trigger the load; relations_ is mutable for that reason. The
// reference points into relations_, so a caller that edits through it must also set dirty and call
// markUpdated.
ManagedObject::Relation& ManagedObject::loadedRelation(int index) const
{
    Relation& relation = relations_[index];
    if (!relation.loaded && context_) {
        context_->loadRelations({const_cast<ManagedObject*>(this)}, index);
    }
    return relation;
}

ManagedObject* ManagedObject::toOne(const QString& key) const
{
    const Relation& relation = loadedRelation(relationshipIndex(key));
    return relation.objects.isEmpty() ? nullptr : relation.objects.first();
}

QList<ManagedObject*> ManagedObject::toMany(const QString& key) const
{
    return loadedRelation(relationshipIndex(key)).objects;
}

void ManagedObject::removeFromRelation(int index, ManagedObject* object)
{
    Relation& relation = loadedRelation(index);
    if (relation.objects.removeOne(object)) {
        relation.dirty = true;
        markUpdated();
    }
}

// A to-one swaps its single partner and a to-many appends. If the partner is already there, the
// object is not marked as changed.
void ManagedObject::addToRelation(int index, ManagedObject* object)
{
    Relation& relation = loadedRelation(index);
    if (!entity_->allRelationships[index].toMany) {
        if (relation.objects.value(0) == object) {
            return;
        }
        relation.objects = {object};
    } else if (!relation.objects.contains(object)) {
        relation.objects.append(object);
    } else {
        return;
    }
    relation.dirty = true;
    markUpdated();
}

void ManagedObject::setToOne(const QString& key, ManagedObject* object)
{
    const int index = relationshipIndex(key);
    const RelationshipDescription& description = entity_->allRelationships[index];
    if (description.toMany) {
        throw StoreError(StoreError::Code::invalidFetch, key + QStringLiteral(" is a to-many relationship"));
    }
    Relation& relation = loadedRelation(index);
    ManagedObject* old = relation.objects.value(0);
    if (old == object) {
        return;
    }
    // This side is settled before the partners are touched. Moving a child from P to Q leaves the
    // child holding Q, then P's list drops the child and Q's list gains it, and the changes of all
    // three are reported.
    relation.objects = object ? QList<ManagedObject*>{object} : QList<ManagedObject*>{};
    relation.dirty = true;
    markUpdated();
    if (old) {
        old->removeFromRelation(old->relationshipIndex(description.inverse), this);
    }
    if (object) {
        object->addToRelation(object->relationshipIndex(description.inverse), this);
    }
}

void ManagedObject::setToMany(const QList<ManagedObject*>& objects, const QString& key)
{
    const int index = relationshipIndex(key);
    const RelationshipDescription& description = entity_->allRelationships[index];
    if (!description.toMany) {
        throw StoreError(StoreError::Code::invalidFetch, key + QStringLiteral(" is a to-one relationship"));
    }
    Relation& relation = loadedRelation(index);
    const QList<ManagedObject*> old = relation.objects;
    QList<ManagedObject*> unique;
    QSet<ManagedObject*> now;
    // Nulls and repeats are dropped while the order is kept. With old [a, b] and objects [b, null,
    // c, c], unique becomes [b, c]: a loses this object, c gains it and b's side is left alone.
    for (ManagedObject* object : objects) {
        if (object && !now.contains(object)) {
            now.insert(object);
            unique.append(object);
        }
    }
    // Order counts in this comparison: [b, a] over [a, b] marks the relationship dirty although no
    // inverse changes.
    if (unique == old) {
        return;
    }
    const QSet<ManagedObject*> before(old.begin(), old.end());
    relation.objects = unique;
    relation.dirty = true;
    markUpdated();
    const EntityDescription* destination = entity_->destinations[index];
    const int inverse = destination->indexOfRelationship(description.inverse);
    const bool inverseToOne = !destination->allRelationships[inverse].toMany;
    for (ManagedObject* object : old) {
        if (!now.contains(object)) {
            object->removeFromRelation(object->relationshipIndex(description.inverse), this);
        }
    }
    for (ManagedObject* object : unique) {
        if (before.contains(object)) {
            continue;
        }
        const int theirs = object->relationshipIndex(description.inverse);
        if (inverseToOne) {
            // It leaves its earlier owner.
            ManagedObject* previous = object->loadedRelation(theirs).objects.value(0);
            if (previous && previous != this) {
                // Has to come before addToRelation, which replaces the to-one partner without
                // telling the previous one; that owner would otherwise go on listing the object.
                previous->removeFromRelation(previous->relationshipIndex(key), object);
            }
        }
        object->addToRelation(theirs, this);
    }
}
