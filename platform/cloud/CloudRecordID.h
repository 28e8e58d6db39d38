#pragma once

#include <QHash>
#include <QString>

// A record's identity: its name in a zone of the database (the default zone unless given).
struct CloudRecordID {
    QString recordName;
    QString zoneName = defaultZoneName();

    static QString defaultZoneName() { return QStringLiteral("_defaultZone"); }

    bool operator==(const CloudRecordID&) const = default;
};

inline size_t qHash(const CloudRecordID& id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, id.recordName, id.zoneName);
}
