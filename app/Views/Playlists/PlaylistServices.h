#pragma once

#include <QUuid>
#include <functional>
#include <memory>

class AlertSound;
class PlayerManager;
class PlaylistManager;
class ProfileManager;

// What the playlist pages reach at the moment an action runs: the managers, the alert sound, and the
// router's two moves, which the shell hands in. Main thread.
struct PlaylistServices {
    PlaylistManager* playlistManager = nullptr;
    PlayerManager* playerManager = nullptr;
    ProfileManager* profileManager = nullptr;
    std::shared_ptr<AlertSound> alertSound;
    // Pushes the detail page of a playlist and records its page view.
    std::function<void(const QUuid&)> openPlaylist;
    // Pops the top page.
    std::function<void()> leavePage;

    static PlaylistServices& shared();
};
