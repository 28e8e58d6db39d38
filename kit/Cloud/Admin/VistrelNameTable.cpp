#include "VistrelNameTable.h"

qint32 VistrelNameTable::intern(const QString& name)
{
    auto found = ids_.constFind(name);
    if (found == ids_.constEnd()) {
        found = ids_.insert(name, qint32(names_.size()));
        names_.append(name);
    }
    return *found;
}
