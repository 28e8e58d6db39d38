/*
 * Serves a list of records to Qt views as a flat, read-only model. setRecords swaps the whole list
 * inside a model reset, so attached views drop their old indexes, and data looks a value up by row
 * and role.
 */
#include "SubmissionRecordList.h"

void SubmissionRecordList::setRecords(const QList<SubmissionRecord>& records)
{
    beginResetModel();
    records_ = records;
    endResetModel();
}

int SubmissionRecordList::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent reports none.
    return parent.isValid() ? 0 : int(records_.size());
}

QVariant SubmissionRecordList::data(const QModelIndex& index, int role) const
{
    // checkIndex also rejects a row past the end, which keeps the lookup below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const SubmissionRecord& record = records_[index.row()];
    switch (role) {
    case idRole:
        return record.recordID().recordName;
    case titleRole:
        return record.title();
    case statusRole:
        return record.status();
    case rejectionReasonRole:
        return record.rejectionReason().value_or(QString());
    case thumbnailIdRole:
        return record.thumbnail() ? record.thumbnail()->recordID.recordName : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> SubmissionRecordList::roleNames() const
{
    return {{idRole, "id"},
            {titleRole, "title"},
            {statusRole, "status"},
            {rejectionReasonRole, "rejectionReason"},
            {thumbnailIdRole, "thumbnailId"}};
}
