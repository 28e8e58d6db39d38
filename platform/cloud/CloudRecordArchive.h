#pragma once

#include "CloudRecord.h"
#include "CloudRecordArchiveError.h"

#include <QByteArray>

// A whole record (type, ID, system fields and typed fields) as a versioned binary property list.
//
// The envelope is a dictionary {"archiver": "CloudRecordArchive", "version": 1, "root": {...}} whose
// root object names its class; only a "CloudRecord" root is ever decoded. Dates are whole milliseconds
// since 1970 UTC, so they come back exactly. The bytes depend on the record's values alone (a repeated
// value is written once), so archives of equal records compare equal. Decoding is strict: every
// value must have exactly the kind its place requires, and unknown keys or field types are refused.
class CloudRecordArchive {
public:
    static constexpr qint64 currentVersion = 1;
    // Larger input is refused unread; a record of the database is far smaller.
    static constexpr qsizetype maximumSize = 1024 * 1024;

    static QByteArray archive(const CloudRecord& record);
    // A new record equal in every field to the archived one, with no changed keys.
    // Throws CloudRecordArchiveError.
    static CloudRecord unarchive(const QByteArray& data);
};
