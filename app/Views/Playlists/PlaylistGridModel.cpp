/*
 * Offers playlists to a view as a flat list and edits its own list step by step to match each new
 * one. setPlaylists matches entries by id, wraps each structural change in the matching begin and
 * end call, and reports content changes separately, so a view can keep the delegates of playlists
 * that stayed.
 */
#include "PlaylistGridModel.h"

#include "PlaylistPresentation.h"

#include <QSet>

PlaylistGridModel::PlaylistGridModel(QObject* parent) : QAbstractListModel(parent) {}

int PlaylistGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(playlists_.size());
}

QVariant PlaylistGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= playlists_.size()) {
        return {};
    }
    const Playlist& playlist = playlists_.at(index.row());
    switch (role) {
    case IdRole:
        return playlist.id.toString(QUuid::WithoutBraces);
    case NameRole:
        return playlist.name;
    case CountTextRole:
        return PlaylistPresentation::itemCountText(playlist.items.size());
    case ArtworkUrlRole:
        return PlaylistPresentation::localArtworkUrl(playlist);
    case IsFavoriteRole:
        return playlist.isFavorite;
    case IsFavoritesRole:
        return PlaylistPresentation::isFavorites(playlist);
    default:
        return {};
    }
}

QHash<int, QByteArray> PlaylistGridModel::roleNames() const
{
    return {{IdRole, "playlistId"},         {NameRole, "name"},
            {CountTextRole, "countText"},   {ArtworkUrlRole, "artworkUrl"},
            {IsFavoriteRole, "isFavorite"}, {IsFavoritesRole, "isFavorites"}};
}

int PlaylistGridModel::indexOf(const QUuid& id, int from) const
{
    for (int row = from; row < playlists_.size(); ++row) {
        if (playlists_.at(row).id == id) {
            return row;
        }
    }
    return -1;
}

void PlaylistGridModel::setPlaylists(const QList<Playlist>& playlists)
{
    // Cards that left go first, then each position takes its playlist by a move or an insertion, and
    // the cards that stayed are refreshed.
    QSet<QUuid> wanted;
    for (const Playlist& playlist : playlists) {
        wanted.insert(playlist.id);
    }
    // Runs backwards, so a removal does not shift the rows still to be checked.
    for (int row = int(playlists_.size()) - 1; row >= 0; --row) {
        if (!wanted.contains(playlists_.at(row).id)) {
            beginRemoveRows({}, row, row);
            playlists_.removeAt(row);
            endRemoveRows();
        }
    }
    for (int position = 0; position < playlists.size(); ++position) {
        const Playlist& playlist = playlists.at(position);
        // Rows before position already match the new list, so the search starts here. From A, B, C
        // to C, A, D: B is removed, C moves from 1 to 0, A stays at 1, and D is inserted at 2.
        const int current = indexOf(playlist.id, position);
        if (current < 0) {
            beginInsertRows({}, position, position);
            playlists_.insert(position, playlist);
            endInsertRows();
            continue;
        }
        if (current != position) {
            // current is greater than position here, so this is an upward move, for which Qt takes
            // the destination as the final row; a downward one would need one more.
            beginMoveRows({}, current, current, {}, position);
            playlists_.move(current, position);
            endMoveRows();
        }
        if (!(playlists_.at(position) == playlist)) {
            playlists_[position] = playlist;
            emit dataChanged(index(position), index(position));
        }
    }
}
