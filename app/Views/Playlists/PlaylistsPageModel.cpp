#include "PlaylistsPageModel.h"

#include "PlaylistManager.h"
#include "PlaylistMenu.h"
#include "PlaylistPresentation.h"
#include "PlaylistServices.h"

#include <cmath>

PlaylistsPageModel::PlaylistsPageModel(QObject* parent) : QObject(parent)
{
    if (PlaylistManager* manager = PlaylistServices::shared().playlistManager) {
        cards_.setPlaylists(manager->allPlaylists());
        connect(manager, &PlaylistManager::allPlaylistsChanged, this,
                [this](const QList<Playlist>& all) { cards_.setPlaylists(all); });
    }
}

int PlaylistsPageModel::columns(qreal width)
{
    return std::max(1, int(std::floor((width + columnSpacing) / (minimumColumnWidth + columnSpacing))));
}

qreal PlaylistsPageModel::columnWidth(qreal width)
{
    const int count = columns(width);
    return std::max(0.0, (width - columnSpacing * (count - 1)) / count);
}

const Playlist* PlaylistsPageModel::playlist(const QString& id) const
{
    const QUuid uuid = QUuid::fromString(id);
    for (const Playlist& playlist : cards_.playlists()) {
        if (playlist.id == uuid) {
            return &playlist;
        }
    }
    return nullptr;
}

QVariantList PlaylistsPageModel::cardMenu(const QString& playlistId) const
{
    const Playlist* shown = playlist(playlistId);
    if (!shown || PlaylistPresentation::isFavorites(*shown)) {
        return {};
    }
    return PlaylistMenu::playlistActions(shown->isFavorite, QStringLiteral("Delete"));
}

void PlaylistsPageModel::triggerCardAction(const QString& playlistId, const QString& action)
{
    PlaylistManager* manager = PlaylistServices::shared().playlistManager;
    const Playlist* shown = playlist(playlistId);
    if (!manager || !shown || PlaylistPresentation::isFavorites(*shown)) {
        return;
    }
    // The manager publishes while it works: act on a copy.
    const Playlist target = *shown;
    if (action == QLatin1String("favorite") || action == QLatin1String("unfavorite")) {
        manager->setFavorite(action == QLatin1String("favorite"), target);
    } else if (action == QLatin1String("duplicate")) {
        manager->duplicate(target);
    } else if (action == QLatin1String("delete")) {
        manager->delete_(target);
    }
}

QString PlaylistsPageModel::deleteMessage(const QString& playlistId) const
{
    const Playlist* shown = playlist(playlistId);
    return PlaylistMenu::deleteMessage(shown ? shown->name : QString());
}

void PlaylistsPageModel::open(const QString& playlistId)
{
    const QUuid uuid = QUuid::fromString(playlistId);
    if (PlaylistServices& services = PlaylistServices::shared(); services.openPlaylist && !uuid.isNull()) {
        services.openPlaylist(uuid);
    }
}
