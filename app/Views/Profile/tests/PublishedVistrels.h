#pragma once

#include "CloudDatabase.h"
#include "VistrelRecord.h"

#include <QStringList>

// Saves `count` vistrels "<prefix>-NNN" by `author`, titled by their names, in one modify; returns the names.
inline QStringList savePublishedVistrels(CloudDatabase& database, const QString& prefix, int count,
                                         const QString& author)
{
    QStringList names;
    QList<CloudRecord> records;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1-%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
        CloudRecord record(VistrelRecord::recordType(), CloudRecordID{name});
        record.setValue(QStringLiteral("author"), CloudValue(CloudReference{CloudRecordID{author}}));
        record.setValue(QStringLiteral("title"), CloudValue(name));
        records.append(record);
        names.append(name);
    }
    database.modify(records, {});
    return names;
}
