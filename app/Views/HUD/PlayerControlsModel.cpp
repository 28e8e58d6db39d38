#include "PlayerControlsModel.h"

#include "HUDEnvironment.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"

#include <algorithm>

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

bool PlayerControlsModel::isPlaying(const PlayerConfiguration& configuration)
{
    if (configuration.playbackState != PlaybackState::playing) {
        return false;
    }
    if (configuration.mode != DisplayMode::individual) {
        return !configuration.mirrored.items.isEmpty() && !configuration.mirrored.isDisabled;
    }
    return std::any_of(configuration.individual.cbegin(), configuration.individual.cend(),
                       [](const PlayerQueue& queue) { return !queue.items.isEmpty() && !queue.isDisabled; });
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
    if (isPlaying_.assign(isPlaying(configuration))) {
        emit isPlayingChanged();
    }
    if (canSkip_.assign(canSkip(configuration))) {
        emit canSkipChanged();
    }
}
