#include "SimpleWallpaperPlayer.h"

#include "AppLogger.h"
#include "VideoPlayer.h"
#include "WallpaperWindow.h"

#include <QTimer>

SimpleWallpaperPlayer::SimpleWallpaperPlayer(QScreen* screen, ScreenInfo screenInfo,
                                             std::shared_ptr<PlayerModel> model)
    : screen_(std::move(screenInfo)), model_(std::move(model)),
      id_(QUuid::createUuid().toString(QUuid::WithoutBraces).left(3).toUpper()),
      window_(std::make_unique<WallpaperWindow>(screen))
{
    VideoPlayer::Options options;
    options.window = window_->winId();
    video_ = std::make_unique<VideoPlayer>(options);
    connect(video_.get(), &VideoPlayer::failed, this, [this](const QString& message) {
        AppLogger::error(QStringLiteral("[Player %1]: %2").arg(id_, message));
    });

    // The model publishes before it stores, so its values are read on the next turn.
    auto later = [this] { QTimer::singleShot(0, this, [this] { apply(); }); };
    connect(model_.get(), &PlayerModel::resolvedVideoURLChanged, this, later);
    connect(model_.get(), &PlayerModel::globalPlaybackStateChanged, this, later);
    connect(model_.get(), &PlayerModel::isIndividuallyDisabledChanged, this, later);
    connect(model_.get(), &PlayerModel::screenFrameChanged, this, later);
    logInfo(QStringLiteral("Initializing model-driven player for screen: ") + screen_.name);
    apply();
}

SimpleWallpaperPlayer::~SimpleWallpaperPlayer() = default;

QRect SimpleWallpaperPlayer::windowFrame() const
{
    return window_ ? window_->geometry() : QRect();
}

PlaybackState SimpleWallpaperPlayer::actualPlaybackState() const
{
    return video_ && video_->isLoaded() && !video_->isPaused() ? PlaybackState::playing
                                                               : PlaybackState::stopped;
}

bool SimpleWallpaperPlayer::actualIsPaused() const
{
    return video_ && video_->isLoaded() && video_->isPaused();
}

void SimpleWallpaperPlayer::apply()
{
    if (!video_ || !window_) {
        return;
    }
    window_->updateFrame();
    const QString file = model_->resolvedVideoURL().toLocalFile();
    if (file != loadedFile_) {
        loadedFile_ = file;
        video_->load(file);
    }
    const bool visible = model_->shouldBeVisible();
    if (visible) {
        window_->show();
        video_->play();
    } else {
        video_->pause();
        window_->hide();
    }
    emit actualPlaybackStateChanged(actualPlaybackState());
    emit actualIsPausedChanged(actualIsPaused());
}

void SimpleWallpaperPlayer::destroy()
{
    logInfo(QStringLiteral("Destroying player"));
    video_.reset();
    if (window_) {
        window_->hide();
        window_.reset();
    }
}

void SimpleWallpaperPlayer::logInfo(const QString& message)
{
    AppLogger::info(QStringLiteral("[Player %1]: %2").arg(id_, message));
}

QCoro::Task<> SimpleWallpaperPlayer::captureSnapshot()
{
    co_return;
}
