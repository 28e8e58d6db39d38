#pragma once

#include "PlayerModel.h"
#include "WallpaperPlaying.h"

#include <QPointer>
#include <memory>

class QScreen;
class VideoView;
class WallpaperWindow;

// A wallpaper player that follows its model with the model's video looping in a desktop window: it
// shows and plays while the model should be visible, and pauses and hides otherwise. It neither counts
// loops nor advances queues.
class SimpleWallpaperPlayer : public WallpaperPlaying {
    Q_OBJECT
public:
    SimpleWallpaperPlayer(QScreen* screen, ScreenInfo screenInfo, std::shared_ptr<PlayerModel> model);
    ~SimpleWallpaperPlayer() override;

    QString id() const override { return id_; }
    ScreenInfo currentScreen() const override { return screen_; }
    QRect windowFrame() const override;
    bool isOccluded() const override { return false; }
    PlaybackState actualPlaybackState() const override;
    bool actualIsPaused() const override;

    void destroy() override;
    void logInfo(const QString& message) override;
    QCoro::Task<> captureSnapshot() override;

private:
    void apply();

    ScreenInfo screen_;
    std::shared_ptr<PlayerModel> model_;
    QString id_;
    std::unique_ptr<WallpaperWindow> window_;
    // A child of the window.
    QPointer<VideoView> view_;
    QString loadedFile_;
};
