#pragma once

#include "VistrelPlayer.h"
#include "WallpaperPlaying.h"

#include <memory>

// The coordinator's and the diagnostics' view of a wallpaper player.
class VistrelPlayerAdapter : public WallpaperPlaying {
    Q_OBJECT
public:
    explicit VistrelPlayerAdapter(std::unique_ptr<VistrelPlayer> player);
    ~VistrelPlayerAdapter() override;

    QString id() const override { return player_->id(); }
    ScreenInfo currentScreen() const override;
    QRect windowFrame() const override;
    bool isOccluded() const override { return player_->isOccluded(); }
    PlaybackState actualPlaybackState() const override;
    bool actualIsPaused() const override;
    std::optional<QString> failure() const override { return player_->failure(); }

    void destroy() override { player_->destroy(); }
    void logInfo(const QString& message) override;
    QCoro::Task<> captureSnapshot() override;

private:
    std::unique_ptr<VistrelPlayer> player_;
};
