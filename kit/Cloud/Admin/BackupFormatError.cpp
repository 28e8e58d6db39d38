#include "BackupFormatError.h"

BackupFormatError::BackupFormatError(QString file, QString problem)
    : DecodingError(Kind::dataCorrupted, file, problem), file_(std::move(file)), problem_(std::move(problem))
{
}

BackupFormatError BackupFormatError::placed(const QString& file, const QString& where) const
{
    return BackupFormatError(file, where + QStringLiteral(": ") + problem_);
}

QString BackupFormatError::localizedDescription() const
{
    if (file_.isEmpty()) {
        return QStringLiteral("A backup value isn’t in the correct format: %1").arg(problem_);
    }
    return QStringLiteral("The backup file “%1” isn’t in the correct format: %2").arg(file_, problem_);
}

QString BackupFormatError::typeName() const
{
    return QStringLiteral("BackupFormatError");
}
