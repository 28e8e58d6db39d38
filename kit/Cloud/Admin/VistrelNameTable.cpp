#include "VistrelNameTable.h"

#include <QHash>

qint32 VistrelNameTable::intern(const QString& name)
{
    // At most half the slots are taken, so a probe soon meets a free one.
    if (2 * (names_.size() + 1) > qsizetype(slots_.size())) {
        grow();
    }
    const size_t hash = qHash(QStringView(name));
    const size_t mask = size_t(slots_.size()) - 1;
    for (size_t place = hash & mask;; place = (place + 1) & mask) {
        const Slot& slot = std::as_const(slots_)[qsizetype(place)];
        if (!slot.text) {
            // The list's copy shares the caller's text, which neither changes nor moves while it is held.
            names_.append(name);
            const qint32 id = qint32(names_.size() - 1);
            slots_[qsizetype(place)] = {names_.constLast().constData(), qint32(name.size()), id, hash};
            return id;
        }
        if (slot.hash == hash && slot.length == name.size() &&
            QStringView(slot.text, slot.length) == QStringView(name)) {
            return slot.id;
        }
    }
}

void VistrelNameTable::grow()
{
    QList<Slot> grown(std::max<qsizetype>(64, 2 * slots_.size()));
    const size_t mask = size_t(grown.size()) - 1;
    for (const Slot& slot : std::as_const(slots_)) {
        if (slot.text) {
            size_t place = slot.hash & mask;
            while (grown[qsizetype(place)].text) {
                place = (place + 1) & mask;
            }
            grown[qsizetype(place)] = slot;
        }
    }
    slots_ = std::move(grown);
}
