/*
 * Shows a playlist's entries as flat rows and draws the selection and drop target from stored
 * keys. setItems does not touch the keys; data compares them with the key of the row being read,
 * so a mark is placed afresh in a new list. A key with no matching row draws nothing.
 */
#include "PlaylistItemListModel.h"

#include "PlaylistPresentation.h"
#include "PositionalDurationFormatter.h"

PlaylistItemListModel::PlaylistItemListModel(QObject* parent) : QAbstractListModel(parent) {}

int PlaylistItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant PlaylistItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size()) {
        return {};
    }
    const PlaylistItem& item = items_.at(index.row());
    switch (role) {
    case VistrelIdRole:
        return item.vistrelId;
    case TitleRole:
        return item.title;
    case DurationTextRole:
        return item.duration ? PositionalDurationFormatter().displayString(*item.duration) : QString();
    case ThumbnailUrlRole:
        return PlaylistPresentation::localOnly(item.thumbnailUrl);
    case SelectedRole:
        // An empty optional equals no key, so without a selection this is false for all rows.
        return selected_ == key(index.row());
    case DropTargetRole:
        return dropTarget_ == key(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> PlaylistItemListModel::roleNames() const
{
    return {{VistrelIdRole, "vistrelId"},       {TitleRole, "title"},
            {DurationTextRole, "durationText"}, {ThumbnailUrlRole, "thumbnailUrl"},
            {SelectedRole, "selected"},         {DropTargetRole, "dropTarget"}};
}

void PlaylistItemListModel::setItems(const QList<PlaylistItem>& items)
{
    if (items == items_) {
        return;
    }
    if (items.size() == items_.size() && !items.isEmpty()) {
        items_ = items;
        emit dataChanged(index(0), index(int(items_.size()) - 1));
        return;
    }
    beginResetModel();
    items_ = items;
    endResetModel();
}

// Counts the equal ids above the row: for a, b, a, row 2 has the key {a, 1}. The caller must pass
// a row within the list, as no range check is made here.
PlaylistRowKey PlaylistItemListModel::key(int row) const
{
    const QString& id = items_.at(row).vistrelId;
    int occurrence = 0;
    for (int before = 0; before < row; ++before) {
        occurrence += items_.at(before).vistrelId == id ? 1 : 0;
    }
    return {id, occurrence};
}

int PlaylistItemListModel::row(const PlaylistRowKey& key) const
{
    int seen = 0;
    for (int row = 0; row < items_.size(); ++row) {
        // seen grows only on an id match, as && stops earlier otherwise. For {a, 1} in a, b, a,
        // row 0 raises it to 1 and row 2 matches.
        if (items_.at(row).vistrelId == key.vistrelId && seen++ == key.occurrence) {
            return row;
        }
    }
    return -1;
}

void PlaylistItemListModel::changed(const std::optional<PlaylistRowKey>& before,
                                    const std::optional<PlaylistRowKey>& after, int role)
{
    // Both keys are looked up in the current rows, so a key whose entry has gone emits nothing.
    for (const std::optional<PlaylistRowKey>& key : {before, after}) {
        if (const int changedRow = key ? row(*key) : -1; changedRow >= 0) {
            emit dataChanged(index(changedRow), index(changedRow), {role});
        }
    }
}

void PlaylistItemListModel::setSelected(const std::optional<PlaylistRowKey>& key)
{
    const std::optional<PlaylistRowKey> before = selected_;
    selected_ = key;
    changed(before, key, SelectedRole);
}

void PlaylistItemListModel::setDropTarget(const std::optional<PlaylistRowKey>& key)
{
    if (dropTarget_ == key) {
        return;
    }
    const std::optional<PlaylistRowKey> before = dropTarget_;
    dropTarget_ = key;
    changed(before, key, DropTargetRole);
}
