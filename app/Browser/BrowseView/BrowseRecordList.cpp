#include "BrowseRecordList.h"

namespace {

QString referenceName(const std::optional<CloudReference>& reference)
{
    return reference ? reference->recordID.recordName : QString();
}

} // namespace

void BrowseRecordList::append(const QList<VistrelRecord>& records)
{
    QList<VistrelRecord> added;
    for (const VistrelRecord& record : records) {
        const QString name = record.recordID().recordName;
        if (!names_.contains(name)) {
            names_.insert(name);
            added.append(record);
        }
    }
    if (added.isEmpty()) {
        return;
    }
    beginInsertRows({}, int(records_.size()), int(records_.size() + added.size() - 1));
    records_ += added;
    endInsertRows();
}

void BrowseRecordList::clear()
{
    if (records_.isEmpty()) {
        return;
    }
    beginResetModel();
    records_.clear();
    names_.clear();
    endResetModel();
}

int BrowseRecordList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(records_.size());
}

QVariant BrowseRecordList::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const VistrelRecord& record = records_[index.row()];
    switch (role) {
    case idRole:
        return record.recordID().recordName;
    case titleRole:
        return record.title().value_or(QString());
    case thumbnailIdRole:
        return referenceName(record.thumbnail());
    case previewIdRole:
        return referenceName(record.preview());
    default:
        return {};
    }
}

QHash<int, QByteArray> BrowseRecordList::roleNames() const
{
    return {
        {idRole, "id"}, {titleRole, "title"}, {thumbnailIdRole, "thumbnailId"}, {previewIdRole, "previewId"}};
}
