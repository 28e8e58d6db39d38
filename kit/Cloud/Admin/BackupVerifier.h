#pragma once

#include "CloudKitManager.h"

#include <QJsonObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

// Compares a backup with the public database record by record: presence, dates to the second, every
// field by kind and value, assets by the SHA-256 of their files. A backup that was cancelled, cut a record
// type short or lacks one differs however its records compare, as does one that lists a record type
// twice or holds a record twice or in the file of another type.
class BackupVerifier {
public:
    struct Result {
        qint64 records = 0; // read from the backup
        QStringList differences;

        QJsonObject toJson() const;
    };

    explicit BackupVerifier(CloudKitManager& manager = CloudKitManager::shared());

    // Throws what BackupReader or the database throws.
    QCoro::Task<Result> verify(const QString& folder);

private:
    CloudKitManager& manager_;
};
