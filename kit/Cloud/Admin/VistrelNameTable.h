#pragma once

#include <QHash>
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
    QStringList names_;
    QHash<QString, qint32> ids_;
};
