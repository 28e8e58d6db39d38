#pragma once

#include "EntityDescription.h"

#include <QString>
#include <QVariant>

// How attribute values are kept: strings as QString, numbers as qint64 or double, dates as qint64
// milliseconds since the epoch (UTC), data as QByteArray, and no value as an invalid QVariant.
namespace StoreValues {

// The stored form of a natural value (QDateTime, numbers, text) for an attribute type.
QVariant toStored(AttributeType type, const QVariant& natural);
QVariant toNatural(AttributeType type, const QVariant& stored);
// Orders stored values as SQLite does: no value first, then numbers, text and data.
int compare(const QVariant& a, const QVariant& b);
QString quotedName(const QString& name);

} // namespace StoreValues

inline QString quotedName(const QString& name)
{
    return StoreValues::quotedName(name);
}

inline const EntityDescription* storeDestination(const EntityDescription& entity, int relationship)
{
    return entity.destinations[relationship];
}

// The stored form of a value for the entity's attribute `key`.
inline QVariant storedForm(const EntityDescription& entity, const QString& key, const QVariant& natural)
{
    const int index = entity.indexOfAttribute(key);
    return StoreValues::toStored(entity.allAttributes[index].type, natural);
}

inline int compareStored(const QVariant& a, const QVariant& b)
{
    return StoreValues::compare(a, b);
}
