#pragma once

#include "PlaylistItem.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One row of a playlist's items, by identity: the vistrel and which of its entries in the playlist this
// is, since a playlist may hold the same vistrel more than once.
struct PlaylistRowKey {
    QString vistrelId;
    int occurrence = 0;
    bool operator==(const PlaylistRowKey&) const = default;
};

// The rows of the playlist detail page, with the selection and the drop target drawn on them. A new
// list of the same length updates the rows in place, so the view keeps its scroll position.
class PlaylistItemListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The detail page's rows")

public:
    enum Role {
        VistrelIdRole = Qt::UserRole + 1,
        TitleRole,
        DurationTextRole,
        ThumbnailUrlRole,
        SelectedRole,
        DropTargetRole,
    };

    explicit PlaylistItemListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PlaylistItem>& items() const { return items_; }
    void setItems(const QList<PlaylistItem>& items);
    void setSelected(const std::optional<PlaylistRowKey>& key);
    void setDropTarget(const std::optional<PlaylistRowKey>& key);

    PlaylistRowKey key(int row) const;
    // The row of `key`; -1 when no row has it.
    int row(const PlaylistRowKey& key) const;

private:
    void changed(const std::optional<PlaylistRowKey>& before, const std::optional<PlaylistRowKey>& after,
                 int role);

    QList<PlaylistItem> items_;
    std::optional<PlaylistRowKey> selected_;
    std::optional<PlaylistRowKey> dropTarget_;
};
