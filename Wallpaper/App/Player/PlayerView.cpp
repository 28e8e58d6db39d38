#include "PlayerView.h"

#include "AppLogger.h"
#include "SharedSettings.h"
#include "SimpleError.h"
#include "VideoView.h"

#include <QPointer>
#include <source_location>

namespace {

QString thisFile()
{
    return QString::fromUtf8(std::source_location::current().file_name());
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

PlayerView::PlayerView(const QString& id, Preferences& suite, Clock& clock, ContentFactory createContent)
    : suite_(suite), clock_(clock), createContent_(std::move(createContent)), id_(id)
{
    setFlags(Qt::Widget);
    AppLogger::setEmoji(QStringLiteral("🎥"), thisFile());
}

PlayerView::~PlayerView() = default;

void PlayerView::logInfo(const QString& message) const
{
    AppLogger::info(QStringLiteral("[PlayerView %1]: ").arg(id_) + message);
}

void PlayerView::logWarn(const QString& message) const
{
    AppLogger::warning(QStringLiteral("[PlayerView %1]: ").arg(id_) + message);
}

void PlayerView::setPlaybackState(PlaybackState state)
{
    logInfo(QStringLiteral("setPlayback ") + toRaw(state));
    if (state == PlaybackState::stopped) {
        if (state == playbackState_) {
            logInfo(QStringLiteral("Skipping playback update: already ") + toRaw(state));
            return;
        }
        playbackState_ = state;
        actualPlaybackState_ = state;
        emit actualPlaybackStateChanged(state);
        applyPlaybackState();
        return;
    }
    // Playing is forced, even when already playing: it also clears the pause.
    logInfo(QStringLiteral("Forcing playback state to playing (unpausing)"));
    playbackState_ = PlaybackState::playing;
    isPaused_ = false;
    actualPlaybackState_ = PlaybackState::playing;
    emit actualPlaybackStateChanged(actualPlaybackState_);
    actualIsPaused_ = false;
    emit actualIsPausedChanged(false);
    logInfo(QStringLiteral("Applying playback state: %1, Paused=%2, ContentView=%3")
                .arg(toRaw(playbackState_), flag(isPaused_),
                     contentView_ ? QStringLiteral("present") : QStringLiteral("nil")));
    if (contentView_) {
        logInfo(QStringLiteral("Forcing contentView.play() for playing state"));
        contentView_->play();
        logInfo(QStringLiteral("Called contentView.play() for playing state"));
    } else {
        logInfo(QStringLiteral("⚠️ ContentView is nil - cannot start playback"));
    }
}

void PlayerView::setPaused(bool paused)
{
    if (paused == isPaused_) {
        logInfo(QStringLiteral("Skipping pause update: already ") + flag(paused));
        return;
    }
    logInfo(QStringLiteral("setPaused ") + flag(paused));
    isPaused_ = paused;
    actualIsPaused_ = paused;
    emit actualIsPausedChanged(paused);
    applyPlaybackState();
}

void PlayerView::applyPlaybackState()
{
    logInfo(QStringLiteral("Applying playback state: %1, Paused=%2, ContentView=%3")
                .arg(toRaw(playbackState_), flag(isPaused_),
                     contentView_ ? QStringLiteral("present") : QStringLiteral("nil")));
    if (playbackState_ == PlaybackState::stopped) {
        logInfo(QStringLiteral("Stopping playback"));
        if (contentView_) {
            contentView_->rewind();
        }
    } else if (isPaused_) {
        logInfo(QStringLiteral("Pausing playback"));
        if (contentView_) {
            contentView_->pause();
        }
    } else {
        logInfo(QStringLiteral("Resuming playback - calling contentView.play()"));
        if (contentView_) {
            contentView_->play();
        }
        logInfo(QStringLiteral("Called contentView.play()"));
    }
}

void PlayerView::setPrimaryPlayer(bool isPrimary)
{
    if (auto* video = qobject_cast<VideoView*>(contentView_)) {
        video->setPrimaryPlayer(isPrimary, onLoopCompleted_);
    }
}

void PlayerView::setItem(const std::optional<PlaylistItem>& item)
{
    if (item == item_) {
        logInfo(QStringLiteral("Skipping update: Item already loaded (%1)")
                    .arg(item_ ? item_->title : QStringLiteral("None")));
        return;
    }
    logInfo(QStringLiteral("setItem ") + (item ? item->title : QStringLiteral("unknown")));
    item_ = item;
    loadCurrentItem();
    applyPlaybackState();
    QMetaObject::invokeMethod(
        this, [this] { captureSnapshot(); }, Qt::QueuedConnection);
}

void PlayerView::loadCurrentItem()
{
    if (!item_) {
        clear();
        return;
    }
    transition(createView(*item_));
}

PlayableView* PlayerView::createView(const PlaylistItem& item)
{
    logInfo(QStringLiteral("Creating view for: %1 [%2]").arg(item.title, toRaw(item.type)));
    if (createContent_) {
        return createContent_(item);
    }
    logInfo(QStringLiteral("Creating new VideoView"));
    return new VideoView(item.url.isLocalFile() ? item.url.toLocalFile() : item.url.toString(), clock_);
}

std::optional<QString> PlayerView::contentFailure() const
{
    auto* video = qobject_cast<VideoView*>(contentView_);
    return video ? video->failure() : std::nullopt;
}

bool PlayerView::contentShowsFrames() const
{
    auto* video = qobject_cast<VideoView*>(contentView_);
    return contentView_ && (!video || video->showsFrames());
}

void PlayerView::transition(PlayableView* view)
{
    if (auto* video = qobject_cast<VideoView*>(view)) {
        auto* previous = qobject_cast<VideoView*>(contentView_);
        video->setIsPrimaryPlayer(previous && previous->isPrimaryPlayer());
        video->setOnLoopCompleted(onLoopCompleted_);
        connect(video, &VideoView::failureChanged, this, [this, video] {
            if (video == contentView_) {
                emit contentFailureChanged();
            }
        });
    }
    logInfo(QStringLiteral("Transitioning to new media view"));
    view->setParent(this);
    view->setGeometry(QRect(QPoint(), size()));
    view->show();
    // Behind the old view, which stays on top until its time is up.
    view->lower();
    if (contentView_) {
        PlayableView* old = contentView_;
        outgoing_.push_back(
            {old, clock_.schedule(transitionMilliseconds, this, [this, old] { finishTransition(old); })});
    }
    const bool wasFailing = bool(contentFailure());
    contentView_ = view;
    if (wasFailing) {
        emit contentFailureChanged();
    }
}

void PlayerView::finishTransition(PlayableView* view)
{
    view->stop();
    outgoing_.remove_if([view](const Outgoing& outgoing) { return outgoing.view == view; });
    delete view;
}

QCoro::Task<> PlayerView::captureSnapshot()
{
    if (suite_.get(SharedSettings::enableAerialCreation())) {
        co_return;
    }
    if (!contentView_) {
        logWarn(QStringLiteral("Failed to capture snapshot: ") +
                SimpleError(QStringLiteral("No content view")).localizedDescription());
        co_return;
    }
    QPointer<PlayerView> self(this);
    QPointer<PlayableView> content(contentView_);
    try {
        QImage image = co_await content->getSnapshot();
        if (!self) {
            co_return;
        }
        snapshotImage_ = image;
        emit snapshotImageChanged(image);
        logInfo(QStringLiteral("Captured snapshot for ") +
                (item_ ? item_->title : QStringLiteral("unknown")));
    } catch (const Error& error) {
        if (self) {
            logWarn(QStringLiteral("Failed to capture snapshot: ") + error.localizedDescription());
        }
    }
}

void PlayerView::clear()
{
    logInfo(QStringLiteral("Clearing VistrelPlayerView"));
    const bool wasFailing = bool(contentFailure());
    if (contentView_) {
        contentView_->stop();
        delete contentView_;
    }
    contentView_ = nullptr;
    item_.reset();
    if (wasFailing) {
        emit contentFailureChanged();
    }
}

void PlayerView::resizeEvent(QResizeEvent* event)
{
    const QRect bounds(QPoint(), size());
    if (contentView_) {
        contentView_->setGeometry(bounds);
    }
    for (const Outgoing& outgoing : outgoing_) {
        outgoing.view->setGeometry(bounds);
    }
    QWindow::resizeEvent(event);
}
