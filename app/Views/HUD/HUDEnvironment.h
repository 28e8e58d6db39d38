#pragma once

class PlayerManager;
class PlaylistManager;

// The managers the HUD views made from QML follow and call: the shell's (the shared player manager and
// the services' playlist manager) or a test's.
namespace HUDEnvironment {

void set(PlayerManager* playerManager, PlaylistManager* playlistManager);
// PlayerManager::shared() until something is set.
PlayerManager& playerManager();
// None until something is set.
PlaylistManager* playlistManager();

} // namespace HUDEnvironment
