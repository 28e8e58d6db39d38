#include "HUDEnvironment.h"

#include "PlayerManager.h"
#include "PlaylistManager.h"

#include <QPointer>

namespace {

QPointer<PlayerManager>& players()
{
    static QPointer<PlayerManager> manager;
    return manager;
}

QPointer<PlaylistManager>& playlists()
{
    static QPointer<PlaylistManager> manager;
    return manager;
}

} // namespace

namespace HUDEnvironment {

void set(PlayerManager* playerManager, PlaylistManager* playlistManager)
{
    players() = playerManager;
    playlists() = playlistManager;
}

PlayerManager& playerManager()
{
    return players() ? *players() : PlayerManager::shared();
}

PlaylistManager* playlistManager()
{
    return playlists();
}

} // namespace HUDEnvironment
