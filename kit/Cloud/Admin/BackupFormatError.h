#pragma once

#include "DecodingError.h"

// A backup file or value that does not read as a backup writes it: names the file by its path inside
// the backup, and what in it is wrong.
class BackupFormatError : public DecodingError {
public:
    // `file` is empty while the value's file is not known yet.
    BackupFormatError(QString file, QString problem);

    QString file() const { return file_; }
    QString problem() const { return problem_; }
    // The same problem found at `where` (a record, a field) of `file`.
    BackupFormatError placed(const QString& file, const QString& where) const;

    QString localizedDescription() const override;
    QString typeName() const override;

private:
    QString file_;
    QString problem_;
};
