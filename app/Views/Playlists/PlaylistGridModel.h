#pragma once

#include "Playlist.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The playlists as cards: the Favorites playlist first, then the user's playlists, in the manager's
// order. Each published list updates the cards by id, so insertions, removals and moves animate.
class PlaylistGridModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Playlists page's cards")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        CountTextRole,
        ArtworkUrlRole,
        IsFavoriteRole,
        IsFavoritesRole
    };

    explicit PlaylistGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Playlist>& playlists() const { return playlists_; }
    void setPlaylists(const QList<Playlist>& playlists);

private:
    int indexOf(const QUuid& id, int from) const;

    QList<Playlist> playlists_;
};
