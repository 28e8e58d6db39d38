#pragma once

#include "CloudRecord.h"
#include "Fixtures.h"

#include <QList>

// Preview clips for the embedded cloud: "clip-a" and "clip-b" hold one as "resource", "bare" has none.
inline QList<CloudRecord> previewRecords()
{
    QList<CloudRecord> records;
    for (const char* name : {"clip-a", "clip-b"}) {
        CloudRecord record(QStringLiteral("Asset"), CloudRecordID{QString::fromUtf8(name)});
        record.setValue(QStringLiteral("resource"),
                        CloudAsset::fromLocalFile(Fixtures::path(QStringLiteral("h264.mp4"))));
        records.append(record);
    }
    records.append(CloudRecord(QStringLiteral("Asset"), CloudRecordID{QStringLiteral("bare")}));
    return records;
}
