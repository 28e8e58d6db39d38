#include "PlayerBarModel.h"

#include "DisplayOrdering.h"
#include "HUDEnvironment.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"

PlayerBarModel::PlayerBarModel(QObject* parent)
    : PlayerBarModel(HUDEnvironment::playerManager(), HUDEnvironment::playlistManager(), parent)
{
}

PlayerBarModel::PlayerBarModel(PlayerManager& playerManager, PlaylistManager* playlistManager,
                               QObject* parent)
    : QAbstractListModel(parent), playerManager_(playerManager), playlistManager_(playlistManager),
      configuration_(playerManager.configuration())
{
    items_.assign(playerManager_.current().items(playerManager_.screens()));
    selection_.assign(playerManager_.selectedPlayerID());
    connect(&playerManager_, &PlayerManager::currentChanged, this, &PlayerBarModel::followItems);
    connect(&playerManager_, &PlayerManager::selectedPlayerIDChanged, this, &PlayerBarModel::followSelection);
    connect(&playerManager_, &PlayerManager::configurationChanged, this,
            &PlayerBarModel::followConfiguration);
    connect(&playerManager_, &PlayerManager::playbackFailureChanged, this, &PlayerBarModel::rebuild);
    // A rename or a deletion shows at once.
    if (playlistManager_) {
        connect(playlistManager_, &PlaylistManager::allPlaylistsChanged, this, &PlayerBarModel::rebuild);
    }
    rebuild();
}

int PlayerBarModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(tabs_.size());
}

QVariant PlayerBarModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= tabs_.size()) {
        return {};
    }
    const Tab& tab = tabs_[index.row()];
    switch (role) {
    case PlayerIdRole:
        return tab.id.toString(QUuid::WithoutBraces);
    case DisplayNameRole:
        return tab.displayName;
    case SubtitleRole:
        return tab.subtitle;
    case ThumbnailUrlRole:
        return tab.thumbnailUrl;
    case MatchedGeometryIdRole:
        return tab.matchedGeometryID;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlayerBarModel::roleNames() const
{
    return {{PlayerIdRole, "playerId"},
            {DisplayNameRole, "displayName"},
            {SubtitleRole, "subtitle"},
            {ThumbnailUrlRole, "thumbnailUrl"},
            {MatchedGeometryIdRole, "matchedGeometryId"}};
}

QList<PlayerItem> PlayerBarModel::displayedItems(const QList<PlayerItem>& items,
                                                 std::optional<QUuid> selection,
                                                 const PlayerConfiguration& configuration)
{
    if (configuration.mode == DisplayMode::mirrored) {
        if (items.isEmpty()) {
            return {};
        }
        for (const PlayerItem& item : items) {
            if (selection && item.id == *selection) {
                return {item};
            }
        }
        return {items.first()};
    }
    QList<PlayerItem> enabled;
    for (const PlayerItem& item : items) {
        const auto queue = configuration.individual.constFind(item.id);
        if (queue == configuration.individual.cend() || !queue->isDisabled) {
            enabled.append(item);
        }
    }
    return inDisplayOrder(enabled);
}

QString PlayerBarModel::subtitle(const std::optional<PlayerQueue>& queue,
                                 const std::optional<PlaylistItem>& item, const QList<Playlist>& playlists,
                                 const std::optional<QString>& failure)
{
    if (failure) {
        return *failure;
    }
    if (queue && queue->sourcePlaylistId) {
        for (const Playlist& playlist : playlists) {
            if (playlist.id == *queue->sourcePlaylistId) {
                return playlist.name;
            }
        }
    }
    if (item) {
        return item->title;
    }
    return QStringLiteral("Not Playing");
}

QString PlayerBarModel::matchedGeometryID(const PlayerItem& item, std::optional<QUuid> selection)
{
    if (selection && item.id == *selection) {
        return QStringLiteral("shared");
    }
    return item.id.toString(QUuid::WithoutBraces).toUpper();
}

void PlayerBarModel::followItems()
{
    if (items_.assign(playerManager_.current().items(playerManager_.screens()))) {
        rebuild();
    }
}

void PlayerBarModel::followSelection(std::optional<QUuid> selection)
{
    if (selection_.assign(selection)) {
        rebuild();
    }
}

void PlayerBarModel::followConfiguration(const PlayerConfiguration& configuration)
{
    const bool wasMirrored = isMirrored();
    if (configuration_.assign(configuration)) {
        rebuild();
        if (wasMirrored != isMirrored()) {
            emit isMirroredChanged();
        }
    }
}

std::optional<PlayerQueue> PlayerBarModel::activeQueue(const PlayerItem& item) const
{
    const PlayerConfiguration& configuration = configuration_.get();
    if (configuration.mode != DisplayMode::individual) {
        return configuration.mirrored;
    }
    const auto queue = configuration.individual.constFind(item.id);
    if (queue == configuration.individual.cend()) {
        return std::nullopt;
    }
    return *queue;
}

PlayerBarModel::Tab PlayerBarModel::tab(const PlayerItem& item) const
{
    const std::optional<PlaylistItem>& current = item.state.currentItem;
    const QList<Playlist> playlists = playlistManager_ ? playlistManager_->allPlaylists() : QList<Playlist>();
    return Tab{item.id, isMirrored() ? QStringLiteral("All Displays") : item.screen.localizedName,
               subtitle(activeQueue(item), current, playlists, playerManager_.playbackFailure()),
               current ? current->thumbnailUrl : QUrl(), matchedGeometryID(item, selection_.get())};
}

// Moves rows into the new order one at a time, inserting and removing around them, then refreshes the
// rows whose values changed: never a reset.
void PlayerBarModel::rebuild()
{
    QList<Tab> wanted;
    for (const PlayerItem& item : displayedItems(items_.get(), selection_.get(), configuration_.get())) {
        wanted.append(tab(item));
    }
    const auto positionOf = [this](const QUuid& id, qsizetype from) -> qsizetype {
        for (qsizetype row = from; row < tabs_.size(); ++row) {
            if (tabs_[row].id == id) {
                return row;
            }
        }
        return -1;
    };
    for (qsizetype row = tabs_.size() - 1; row >= 0; --row) {
        const QUuid id = tabs_[row].id;
        const bool kept =
            std::any_of(wanted.cbegin(), wanted.cend(), [&](const Tab& tab) { return tab.id == id; });
        if (!kept) {
            beginRemoveRows({}, int(row), int(row));
            tabs_.removeAt(row);
            endRemoveRows();
        }
    }
    for (qsizetype row = 0; row < wanted.size(); ++row) {
        if (row < tabs_.size() && tabs_[row].id == wanted[row].id) {
            continue;
        }
        const qsizetype from = positionOf(wanted[row].id, row);
        if (from >= 0) {
            beginMoveRows({}, int(from), int(from), {}, int(row));
            tabs_.move(from, row);
            endMoveRows();
        } else {
            beginInsertRows({}, int(row), int(row));
            tabs_.insert(row, wanted[row]);
            endInsertRows();
        }
    }
    for (qsizetype row = 0; row < wanted.size(); ++row) {
        if (!(tabs_[row] == wanted[row])) {
            tabs_[row] = wanted[row];
            emit dataChanged(index(int(row)), index(int(row)));
        }
    }
}
