#pragma once

#include <QString>
#include <QStringList>

// Which fields of a record type other users may read. While the record's `gateKey` field holds false
// (zero, or anything but a number), readers other than the creator and administrators get only the
// `openKeys`; to them the other fields are absent, in predicates and sorts too. A record without the
// gate field is read whole.
struct CloudFieldReadRule {
    QString recordType;
    QString gateKey;
    QStringList openKeys;

    bool withholds(const QString& key) const { return !openKeys.contains(key); }

    bool operator==(const CloudFieldReadRule&) const = default;
};
