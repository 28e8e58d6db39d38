#include "VistrelPlayerAdapter.h"

#include "AppLogger.h"
#include "GuiScreenProvider.h"
#include "WallpaperWindow.h"

#include <QScreen>

VistrelPlayerAdapter::VistrelPlayerAdapter(std::unique_ptr<VistrelPlayer> player) : player_(std::move(player))
{
    connect(player_.get(), &VistrelPlayer::isOccludedChanged, this, &WallpaperPlaying::isOccludedChanged);
    connect(&player_->playerView(), &PlayerView::actualPlaybackStateChanged, this,
            &WallpaperPlaying::actualPlaybackStateChanged);
    connect(&player_->playerView(), &PlayerView::actualIsPausedChanged, this,
            &WallpaperPlaying::actualIsPausedChanged);
    connect(player_.get(), &VistrelPlayer::failureChanged, this, &WallpaperPlaying::failureChanged);
}

VistrelPlayerAdapter::~VistrelPlayerAdapter() = default;

ScreenInfo VistrelPlayerAdapter::currentScreen() const
{
    const QScreen* screen = player_->currentScreen();
    return screen ? GuiScreenProvider::describe(*screen) : ScreenInfo{};
}

QRect VistrelPlayerAdapter::windowFrame() const
{
    return player_->window().geometry();
}

PlaybackState VistrelPlayerAdapter::actualPlaybackState() const
{
    return player_->playerView().actualPlaybackState();
}

bool VistrelPlayerAdapter::actualIsPaused() const
{
    return player_->playerView().actualIsPaused();
}

void VistrelPlayerAdapter::logInfo(const QString& message)
{
    AppLogger::info(QStringLiteral("[Player %1]: %2").arg(player_->id(), message));
}

QCoro::Task<> VistrelPlayerAdapter::captureSnapshot()
{
    co_await player_->playerView().captureSnapshot();
}
