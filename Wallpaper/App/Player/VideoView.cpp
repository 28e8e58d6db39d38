#include "VideoView.h"

#include "AppLogger.h"
#include "SimpleError.h"

#include "FrameReader.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <algorithm>

VideoView::VideoView(const QString& file, Clock& clock) : clock_(clock)
{
    // Input transparency comes from the wallpaper window; on the child it keeps the decoder from showing.
    setFlags(Qt::Widget);
    load(file);
}

VideoView::~VideoView() = default;

bool VideoView::event(QEvent* event)
{
    // The decoder draws into this window: it must end before the window does, or its X connection
    // meets a window that is gone.
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        disconnect(loopCountObserver_);
        delete folderWatch_;
        folderWatch_ = nullptr;
        preparing_.reset();
        player_.reset();
    }
    return PlayableView::event(event);
}

QString VideoView::missingFileFailure()
{
    return QStringLiteral("The file is missing");
}

VideoPlayer::Options VideoView::playerOptions()
{
    VideoPlayer::Options options;
    options.loop = true;
    // Never with sound, whatever the file holds.
    options.audio = false;
    // Every video fills the view, cropped, whatever the stored scaling mode.
    options.scaling = VideoPlayer::Scaling::fill;
    options.maximumFrameRate = cappedFrameRate;
    // No decoder threads are set: libmpv's own choice, by cores and picture size. A fixed few lose frames
    // of a 4K loop as soon as other work takes the cores.

    // Only X11 windows can be drawn into; elsewhere (tests on the offscreen platform) frames are
    // decoded without being shown.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        options.window = winId();
        options.output = videoOutput();
    }
    return options;
}

VideoPlayer::Output VideoView::videoOutput()
{
    // Decided once for the process, and said once.
    static const VideoPlayer::Output output = [] {
        const VideoPlayer::OutputChoice& choice = VideoPlayer::preferredOutput();
        AppLogger::info(QStringLiteral("[VideoView] video output: %1 (%2)")
                            .arg(VideoPlayer::toRaw(choice.output), choice.reason));
        return choice.output;
    }();
    return output;
}

void VideoView::load(const QString& file)
{
    asset_ = file;
    isMissing_ = false;
    // The preparation of a file loaded before is given up; what it shows stays until this one is ready.
    retry_.reset();
    preparing_.reset();
    delete folderWatch_;
    folderWatch_ = new QFileSystemWatcher({QFileInfo(file).absolutePath()}, this);
    connect(folderWatch_, &QFileSystemWatcher::directoryChanged, this, &VideoView::fileChanged);
    // Prepared on a later turn of the event loop, once the owner has placed and sized the view: the
    // decoder's output window is made at the view's size.
    QMetaObject::invokeMethod(
        this,
        [this, file] {
            if (asset_ == file && !preparing_) {
                prepare();
            }
        },
        Qt::QueuedConnection);
}

void VideoView::prepare()
{
    retry_.reset();
    preparing_ = std::make_unique<VideoPlayer>(playerOptions());
    VideoPlayer* candidate = preparing_.get();
    connect(candidate, &VideoPlayer::loaded, this, &VideoView::finishPreparation);
    connect(candidate, &VideoPlayer::failed, this,
            [this, candidate](const QString& message) { handleFailure(candidate, message); });
    connect(candidate, &VideoPlayer::frameRateCapFailed, this, [](const QString& message) {
        AppLogger::warning(
            QStringLiteral("[VideoView] prepare: failed to cap playback frame rate (%1)").arg(message));
    });
    candidate->load(*asset_);
}

void VideoView::finishPreparation()
{
    if (!preparing_) {
        return;
    }
    // A file loaded again after it came back plays on as the one it replaces did.
    const bool wasPlaying = player_ && !player_->isPaused();
    player_ = std::move(preparing_);
    pendingPlay_ = pendingPlay_ || wasPlaying;
    retryDelay_ = firstRetryMilliseconds;
    if (failure_) {
        failure_.reset();
        emit failureChanged();
    }
    disconnect(loopCountObserver_);
    if (isPrimaryPlayer_) {
        observeLoops();
    }
    if (pendingPlay_) {
        pendingPlay_ = false;
        player_->play();
    }
    emit prepared();
}

// An unreadable or undecodable file is not left black in silence: it is reported and tried again. While
// the frames of an earlier load are on show, a new load that fails leaves them there.
void VideoView::handleFailure(VideoPlayer* failed, const QString& message)
{
    AppLogger::warning(
        QStringLiteral("[VideoView] prepare: composition failed (%1), falling back to source asset")
            .arg(message));
    if (failed == player_.get()) {
        pendingPlay_ = pendingPlay_ || !player_->isPaused();
        disconnect(loopCountObserver_);
        player_.reset();
    }
    preparing_.reset();
    isMissing_ = !QFileInfo::exists(*asset_);
    failure_ = isMissing_ ? missingFileFailure() : message;
    emit failureChanged();
    AppLogger::warning(QStringLiteral("[VideoView] cannot play %1 (%2); trying again in %3 s")
                           .arg(*asset_, *failure_, QString::number(retryDelay_ / 1000.0)));
    retry_ = clock_.schedule(retryDelay_, this, [this] {
        if (asset_) {
            prepare();
        }
    });
    retryDelay_ = std::min(retryDelay_ * 2, lastRetryMilliseconds);
}

// The file went away or came back: gone, it is reported at once; back, it is loaded again at once.
void VideoView::fileChanged()
{
    if (!asset_) {
        return;
    }
    const bool present = QFileInfo::exists(*asset_);
    if (present == !isMissing_) {
        return;
    }
    isMissing_ = !present;
    if (isMissing_) {
        failure_ = missingFileFailure();
        emit failureChanged();
        AppLogger::warning(
            QStringLiteral("[VideoView] %1 is missing; keeping what is on show until it returns")
                .arg(*asset_));
        return;
    }
    AppLogger::info(QStringLiteral("[VideoView] %1 is back; loading it again").arg(*asset_));
    retryDelay_ = firstRetryMilliseconds;
    preparing_.reset();
    prepare();
}

void VideoView::observeLoops()
{
    loopCountObserver_ = connect(player_.get(), &VideoPlayer::loopCompleted, this, [this](int count) {
        if (!isPrimaryPlayer_ || count < 1) {
            return;
        }
        if (onLoopCompleted_) {
            onLoopCompleted_();
        }
    });
}

void VideoView::setPrimaryPlayer(bool isPrimary, std::function<void()> onLoopCompleted)
{
    isPrimaryPlayer_ = isPrimary;
    onLoopCompleted_ = std::move(onLoopCompleted);
    disconnect(loopCountObserver_);
    if (isPrimary && player_) {
        observeLoops();
    }
}

void VideoView::play()
{
    if (player_) {
        player_->play();
    } else {
        pendingPlay_ = true;
    }
}

void VideoView::pause()
{
    pendingPlay_ = false;
    if (player_) {
        player_->pause();
    }
}

void VideoView::rewind()
{
    pendingPlay_ = false;
    if (player_) {
        player_->rewind();
    }
}

void VideoView::stop()
{
    delete folderWatch_;
    folderWatch_ = nullptr;
    isMissing_ = false;
    retry_.reset();
    preparing_.reset();
    pendingPlay_ = false;
    disconnect(loopCountObserver_);
    // Destroying the player ends its decoder at once.
    player_.reset();
    asset_.reset();
}

double VideoView::snapshotTime(double duration)
{
    return std::min(1.0, duration * 0.5);
}

QCoro::Task<QImage> VideoView::getSnapshot()
{
    if (!asset_) {
        throw SimpleError(QStringLiteral("getSnapshot: No asset loaded"));
    }
    // Read from the file, so the still does not depend on where the playback is; throws MediaError.
    FrameReader reader(*asset_);
    co_return reader.frameAt(snapshotTime(reader.duration()));
}
