#pragma once

#include "LibraryItem.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QUrl>

class CatalogManager;
class Library;

// The items of the Library's current section as a list model for the grid's cells: the id, the title,
// the thumbnail, whether the item is a remote favourite, and its two selection flags. A remote item's
// thumbnail comes from the catalog's cache, or is fetched when its cell first asks for it; one that
// cannot be had is asked for again by the next cell. Every republish is a reset.
class LibraryItemsModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { itemIdRole = Qt::UserRole, titleRole, isRemoteRole, thumbnailUrlRole, isSelectedRole,
                isInMultiSelectionRole };

    LibraryItemsModel(Library* library, CatalogManager* catalog, QObject* parent = nullptr);

    const QList<LibraryItem>& items() const { return items_; }
    void setItems(QList<LibraryItem> items);
    // The marked ids; rows whose two selection flags change are reported.
    void setSelection(const QSet<QString>& selectedIds);

    // Finds the thumbnail of the remote item of a row; nothing for a local one or one already known.
    void loadThumbnail(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    bool isSelected(const QString& id) const { return selectedIds_.contains(id); }
    bool isInMultiSelection(const QString& id) const { return selectedIds_.size() >= 2 && isSelected(id); }

    QCoro::Task<> fetchRemoteThumbnail(const QString& id, const QString& name);
    QUrl thumbnailUrl(const LibraryItem& item) const;

    Library* library_;
    CatalogManager* catalog_;
    // Remote items' thumbnails by item id, and the ids whose fetch is running.
    QHash<QString, QUrl> remoteThumbnails_;
    QSet<QString> fetching_;
    QList<LibraryItem> items_;
    QSet<QString> selectedIds_;
};
