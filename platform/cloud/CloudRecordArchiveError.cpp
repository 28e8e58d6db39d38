#include "CloudRecordArchiveError.h"

CloudRecordArchiveError::CloudRecordArchiveError(Kind kind, QString message)
    : kind_(kind), message_(std::move(message))
{
}

QString CloudRecordArchiveError::localizedDescription() const
{
    return message_;
}

QString CloudRecordArchiveError::typeName() const
{
    return QStringLiteral("CloudRecordArchiveError");
}

int CloudRecordArchiveError::code() const
{
    return int(kind_);
}
