#include "LibraryItemsModel.h"

#include "CatalogManager.h"
#include "Library.h"

#include <QPointer>

#include <QUrl>

LibraryItemsModel::LibraryItemsModel(Library* library, CatalogManager* catalog, QObject* parent)
    : QAbstractListModel(parent), library_(library), catalog_(catalog)
{
}

QUrl LibraryItemsModel::thumbnailUrl(const LibraryItem& item) const
{
    if (item.isLocal()) {
        return library_ ? QUrl::fromLocalFile(library_->thumbnailURL(item.id())) : QUrl();
    }
    return remoteThumbnails_.value(item.id());
}

void LibraryItemsModel::loadThumbnail(int row)
{
    if (row < 0 || row >= items_.size() || !catalog_) {
        return;
    }
    const LibraryItem& item = items_[row];
    const VistrelRecord* record = item.record();
    if (!record || remoteThumbnails_.contains(item.id()) || fetching_.contains(item.id())) {
        return;
    }
    const std::optional<CloudReference> reference = record->thumbnail();
    if (!reference) {
        return;
    }
    const QString name = reference->recordID.recordName;
    if (const std::optional<QString> cached = catalog_->localCachedFileURL(name)) {
        remoteThumbnails_.insert(item.id(), QUrl::fromLocalFile(*cached));
        emit dataChanged(index(row), index(row), {thumbnailUrlRole});
        return;
    }
    fetchRemoteThumbnail(item.id(), name);
}

QCoro::Task<> LibraryItemsModel::fetchRemoteThumbnail(const QString& id, const QString& name)
{
    const QString itemId = id;
    const QString thumbnail = name;
    const QPointer<LibraryItemsModel> self(this);
    fetching_.insert(itemId);
    QCoro::Task<std::optional<QString>> fetch = catalog_->fetchCatalogThumbnail(thumbnail);
    const std::optional<QString> file = co_await fetch;
    if (!self) {
        co_return;
    }
    fetching_.remove(itemId);
    if (!file) {
        co_return;
    }
    remoteThumbnails_.insert(itemId, QUrl::fromLocalFile(*file));
    for (int row = 0; row < items_.size(); ++row) {
        if (items_[row].id() == itemId) {
            emit dataChanged(index(row), index(row), {thumbnailUrlRole});
        }
    }
}

void LibraryItemsModel::setItems(QList<LibraryItem> items)
{
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void LibraryItemsModel::setSelection(const QSet<QString>& selectedIds)
{
    const QSet<QString> before = selectedIds_;
    const bool wasMulti = before.size() >= 2;
    selectedIds_ = selectedIds;
    const bool isMulti = selectedIds_.size() >= 2;
    for (int row = 0; row < items_.size(); ++row) {
        const QString id = items_[row].id();
        const bool was = before.contains(id);
        const bool is = selectedIds_.contains(id);
        if (was != is || (is && wasMulti != isMulti)) {
            emit dataChanged(index(row), index(row), {isSelectedRole, isInMultiSelectionRole});
        }
    }
}

int LibraryItemsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant LibraryItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size()) {
        return {};
    }
    const LibraryItem& item = items_[index.row()];
    switch (role) {
    case itemIdRole:
        return item.id();
    case titleRole:
        return item.title();
    case isRemoteRole:
        return item.isRemote();
    case thumbnailUrlRole:
        return thumbnailUrl(item);
    case isSelectedRole:
        return isSelected(item.id());
    case isInMultiSelectionRole:
        return isInMultiSelection(item.id());
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryItemsModel::roleNames() const
{
    return {{itemIdRole, "itemId"}, {titleRole, "title"}, {isRemoteRole, "isRemote"},
            {thumbnailUrlRole, "thumbnailUrl"}, {isSelectedRole, "isSelected"},
            {isInMultiSelectionRole, "isInMultiSelection"}};
}
