#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Each vistrel name of a run once, numbered from 0 in the order first seen: lists of the numbers take 4
// bytes a reference, where lists of strings take 24, and 500,000 profiles name twenty million vistrels.
class VistrelNameTable {
public:
    // The name's number, added when it is new.
    qint32 intern(const QString& name);
    const QString& name(qint32 id) const { return names_[id]; }
    qsizetype size() const { return names_.size(); }

private:
    // A slot holds what a look-up compares before the text, and where the text is, so that a look-up in a
    // table far larger than the processor's cache reads one slot and one text: a hash of strings reads
    // the node, the string's header and its text for each name it probes.
    struct Slot {
        const QChar* text = nullptr; // the stored name's characters; nothing: a free slot
        qint32 length = 0;
        qint32 id = 0;
        size_t hash = 0;
    };

    void grow();

    QStringList names_;
    // Shared between copies until one adds a name, as the names are.
    QList<Slot> slots_;
};
