#include "SimpleWallpaperPlayer.h"

#include "AppLogger.h"
#include "VideoPlayer.h"
#include "WallpaperWindow.h"

#include <QTimer>
#include <QWindow>

SimpleWallpaperPlayer::SimpleWallpaperPlayer(QScreen* screen, ScreenInfo screenInfo,
                                             std::shared_ptr<PlayerModel> model)
    : screen_(std::move(screenInfo)), model_(std::move(model)),
      id_(QUuid::createUuid().toString(QUuid::WithoutBraces).left(3).toUpper()),
      window_(std::make_unique<WallpaperWindow>(screen))
{
    // The model publishes before it stores, so its values are read on the next turn.
    auto later = [this] { QTimer::singleShot(0, this, [this] { apply(); }); };
    connect(model_.get(), &PlayerModel::resolvedVideoURLChanged, this, later);
    connect(model_.get(), &PlayerModel::globalPlaybackStateChanged, this, later);
    connect(model_.get(), &PlayerModel::isIndividuallyDisabledChanged, this, later);
    connect(model_.get(), &PlayerModel::screenFrameChanged, this, later);
    logInfo(QStringLiteral("Initializing model-driven player for screen: ") + screen_.name);
    apply();
}

SimpleWallpaperPlayer::~SimpleWallpaperPlayer()
{
    // The decoder goes before the windows it draws into.
    video_.reset();
}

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
    if (!window_) {
        return;
    }
    window_->updateFrame();
    if (surface_ && video_ && video_->isLoaded()) {
        surface_->setGeometry(0, 0, window_->width(), window_->height());
    }
    const bool visible = model_->shouldBeVisible();
    if (visible && !window_->isVisible()) {
        // The decoder's output window is made at the window's size: attach on a later turn, once the
        // window is on screen and sized.
        window_->show();
        QTimer::singleShot(0, this, [this] { apply(); });
        return;
    }
    if (!video_ && window_->isVisible()) {
        // The decoder draws into a child surface and follows the size changes of it, so the surface
        // starts small and is given the window's size once the file is loaded.
        surface_ = std::make_unique<QWindow>(window_.get());
        surface_->setGeometry(0, 0, 1, 1);
        surface_->show();
        VideoPlayer::Options options;
        options.window = surface_->winId();
        video_ = std::make_unique<VideoPlayer>(options);
        connect(video_.get(), &VideoPlayer::loaded, this, [this] {
            if (surface_ && window_) {
                surface_->setGeometry(0, 0, window_->width(), window_->height());
            }
        });
        connect(video_.get(), &VideoPlayer::failed, this, [this](const QString& message) {
            AppLogger::error(QStringLiteral("[Player %1]: %2").arg(id_, message));
        });
    }
    if (!video_) {
        return;
    }
    const QString file = model_->resolvedVideoURL().toLocalFile();
    if (file != loadedFile_) {
        loadedFile_ = file;
        video_->load(file);
    }
    if (visible) {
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
    surface_.reset();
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
