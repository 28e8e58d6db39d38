#pragma once

#include "CloudRecord.h"

#include <QJsonObject>
#include <QStringList>

// Reads a backup folder back into records: types, names, dates to the second, fields of the kinds they
// were saved with, and assets pointing at the copies in "Assets". Throws BackupFormatError, naming the
// file and what in it is wrong, for a file or a value that does not read, RegularFileError for a file
// that cannot be opened, is no regular file or is a link.
class BackupReader {
public:
    explicit BackupReader(QString folder);

    QString folder() const { return folder_; }
    QJsonObject metadata() const;
    // The record types the metadata lists, in order.
    QStringList recordTypes() const;
    QList<CloudRecord> records(const QString& recordType) const;
    // Throws BackupFormatError without a file.
    CloudRecord recordFromJson(const QJsonObject& object) const;

private:
    QJsonDocument readJson(const QString& fileName) const;

    QString folder_;
};
