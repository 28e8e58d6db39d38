#include "PlaylistPlayControl.h"

#include "DisplayOrdering.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "PlaylistServices.h"

PlaylistPlayControl::PlaylistPlayControl(PlaylistSource playlist, QObject* parent)
    : QObject(parent), playlist_(std::move(playlist))
{
    if (PlayerManager* player = PlaylistServices::shared().playerManager) {
        follow(player->current());
        connect(player, &PlayerManager::currentChanged, this, &PlaylistPlayControl::follow);
    }
}

QStringList PlaylistPlayControl::displayNames() const
{
    QStringList names;
    for (const PlayerItem& display : displays_) {
        names << display.screen.shownName();
    }
    return names;
}

void PlaylistPlayControl::follow(const PlayerArrangement& arrangement)
{
    // A mirrored arrangement plays on every display at once: no choice to offer.
    static const ManualScreenProvider noScreens;
    displays_ = arrangement.isMirrored() ? QList<PlayerItem>() : inDisplayOrder(arrangement.items(noScreens));
    emit displaysChanged();
}

void PlaylistPlayControl::play()
{
    PlaylistManager* manager = PlaylistServices::shared().playlistManager;
    if (const std::optional<Playlist> playlist = playlist_(); manager && playlist) {
        manager->activate(*playlist);
    }
}

void PlaylistPlayControl::playOn(int index)
{
    PlaylistManager* manager = PlaylistServices::shared().playlistManager;
    const std::optional<Playlist> playlist = playlist_();
    if (!manager || !playlist || index < 0 || index >= displays_.size()) {
        return;
    }
    manager->activate(*playlist, displays_.at(index).id);
}
