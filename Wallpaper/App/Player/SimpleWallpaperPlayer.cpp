#include "SimpleWallpaperPlayer.h"

#include "AppLogger.h"
#include "VideoView.h"
#include "WallpaperWindow.h"

#include <QTimer>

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

SimpleWallpaperPlayer::~SimpleWallpaperPlayer() = default;

QRect SimpleWallpaperPlayer::windowFrame() const
{
    return window_ ? window_->geometry() : QRect();
}

PlaybackState SimpleWallpaperPlayer::actualPlaybackState() const
{
    const VideoPlayer* player = view_ ? view_->player() : nullptr;
    return player && !player->isPaused() ? PlaybackState::playing : PlaybackState::stopped;
}

bool SimpleWallpaperPlayer::actualIsPaused() const
{
    const VideoPlayer* player = view_ ? view_->player() : nullptr;
    return player && player->isPaused();
}

void SimpleWallpaperPlayer::apply()
{
    if (!window_) {
        return;
    }
    window_->updateFrame();
    const QString file = model_->resolvedVideoURL().toLocalFile();
    // A view plays one file: another file gets a new view.
    if (view_ && file != loadedFile_) {
        view_->stop();
        delete view_.data();
    }
    if (!view_) {
        view_ = new VideoView(file);
        view_->setParent(window_.get());
        loadedFile_ = file;
    }
    view_->setGeometry(QRect(QPoint(), window_->size()));
    if (model_->shouldBeVisible()) {
        window_->show();
        view_->show();
        view_->play();
    } else {
        view_->pause();
        window_->hide();
    }
    emit actualPlaybackStateChanged(actualPlaybackState());
    emit actualIsPausedChanged(actualIsPaused());
}

void SimpleWallpaperPlayer::destroy()
{
    logInfo(QStringLiteral("Destroying player"));
    if (view_) {
        view_->stop();
    }
    window_.reset();
}

void SimpleWallpaperPlayer::logInfo(const QString& message)
{
    AppLogger::info(QStringLiteral("[Player %1]: %2").arg(id_, message));
}

QCoro::Task<> SimpleWallpaperPlayer::captureSnapshot()
{
    co_return;
}
