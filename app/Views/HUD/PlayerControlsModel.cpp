#include "PlayerControlsModel.h"

#include "HUDEnvironment.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"

PlayerControlsModel::PlayerControlsModel(QObject* parent)
    : PlayerControlsModel(HUDEnvironment::playerManager(), HUDEnvironment::playlistManager(), parent)
{
}

PlayerControlsModel::PlayerControlsModel(PlayerManager& playerManager, PlaylistManager* playlistManager,
                                         QObject* parent)
    : QObject(parent), playerManager_(playerManager), playlistManager_(playlistManager)
{
    follow(playerManager_.configuration());
    connect(&playerManager_, &PlayerManager::configurationChanged, this, &PlayerControlsModel::follow);
}

QString PlayerControlsModel::playPauseSymbol() const
{
    return isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

bool PlayerControlsModel::canSkip(const PlayerConfiguration& configuration)
{
    if (configuration.mode != DisplayMode::individual) {
        return configuration.mirrored.items.size() >= 2;
    }
    for (const PlayerQueue& queue : configuration.individual) {
        if (queue.items.size() >= 2) {
            return true;
        }
    }
    return false;
}

void PlayerControlsModel::previous()
{
    if (playlistManager_) {
        playlistManager_->previous();
    }
}

void PlayerControlsModel::togglePlayback()
{
    playerManager_.toggleGlobalPlayback();
}

void PlayerControlsModel::skip()
{
    if (!playlistManager_) {
        return;
    }
    playlistManager_->logQueueState(QStringLiteral("skip() called"));
    playlistManager_->advance();
    playlistManager_->logQueueState(QStringLiteral("skip() after advance"));
}

void PlayerControlsModel::follow(const PlayerConfiguration& configuration)
{
    if (playbackState_.assign(configuration.playbackState)) {
        emit isPlayingChanged();
    }
    if (canSkip_.assign(canSkip(configuration))) {
        emit canSkipChanged();
    }
}
