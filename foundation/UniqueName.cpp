#include "UniqueName.h"

QString uniqueName(const QString& name, const QStringList& existing, const QString& separator)
{
    if (!existing.contains(name)) {
        return name;
    }
    for (qint64 n = 1;; ++n) {
        const QString candidate = name + separator + QString::number(n);
        if (!existing.contains(candidate)) {
            return candidate;
        }
    }
}
