#include "EditorPlayer.h"

#include "AppLogger.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

VideoPlayer::Options previewOptions(EditorPlayer::Display display)
{
    VideoPlayer::Options options;
    // Looping is ours: the end holds the last frame and we go back to the start.
    options.loop = false;
    options.keepOpen = true;
    options.audio = true;
    options.scaling = VideoPlayer::Scaling::fit;
    options.render = display == EditorPlayer::Display::render;
    options.audioDevice = display == EditorPlayer::Display::render;
    options.maximumSize = EditorPlayer::maximumPreviewSize;
    if (display == EditorPlayer::Display::none) {
        // Nothing is shown: one decoding thread opens the movie, where FFmpeg's one per core would each
        // keep frames of a 4K movie for as long as the session lasts.
        options.decoderThreads = 1;
    }
    return options;
}

} // namespace

EditorPlayer::EditorPlayer(Display display, QObject* parent)
    : QObject(parent), display_(display), trimming_(new TrimmingController(this))
{
}

EditorPlayer::~EditorPlayer()
{
    removeLoopObserver();
}

void EditorPlayer::setAsset(const std::optional<MediaAsset>& asset)
{
    asset_ = asset;
    loadAsset();
}

void EditorPlayer::setOnPlayerReady(std::function<void(VideoPlayer*)> onPlayerReady)
{
    onPlayerReady_ = std::move(onPlayerReady);
}

void EditorPlayer::replaceAsset(const MediaAsset& copy)
{
    if (!player_ || !asset_ || !item_) {
        setAsset(copy);
        return;
    }
    const double position = currentTime();
    const bool playing = !player_->isPaused();
    const bool muted = player_->isMuted();
    const Item previous = *item_;
    asset_ = copy;
    removeLoopObserver();
    pendingSeek_ = position;
    openPlayer(playing);
    player_->setMuted(muted);
    item_->reversePlaybackEndTime = previous.reversePlaybackEndTime;
    item_->forwardPlaybackEndTime = previous.forwardPlaybackEndTime;
    if (trimming_->isActive()) {
        holdTrimSelection();
    }
}

void EditorPlayer::loadAsset()
{
    removeLoopObserver();
    pendingSeek_.reset();
    if (!asset_) {
        // A removed movie must not play on, audible, behind the empty page.
        if (player_) {
            player_->stop();
        }
        emit playerChanged();
        return;
    }
    trimming_->cancel();
    openPlayer(autoPlays_);
    if (!autoPlays_) {
        player_->setMuted(true);
    }
}

void EditorPlayer::openPlayer(bool plays)
{
    player_ = std::make_unique<VideoPlayer>(previewOptions(display_));
    item_ = Item{};
    VideoPlayer* player = player_.get();
    connect(player, &VideoPlayer::loaded, this, [this, player] {
        const double length = asset_ && asset_->range ? asset_->range->duration : player->duration();
        item_->duration = length;
        item_->status = length > 0 ? ItemStatus::readyToPlay : ItemStatus::failed;
        if (const std::optional<double> target = std::exchange(pendingSeek_, std::nullopt)) {
            seek(*target);
        }
        emit itemChanged();
    });
    connect(player, &VideoPlayer::failed, this, [this] {
        item_->status = ItemStatus::failed;
        pendingSeek_.reset();
        emit itemChanged();
    });
    connect(player, &VideoPlayer::positionChanged, this, &EditorPlayer::positionChanged);
    connect(player, &VideoPlayer::pausedChanged, this, &EditorPlayer::playbackChanged);
    player->load(asset_->path, asset_->range);
    emit playerChanged();
    emit itemChanged();
    if (onPlayerReady_) {
        onPlayerReady_(player);
    }
    if (isLoopingEnabled_) {
        setupLooping();
    }
    if (plays) {
        player->play();
    }
    emit playbackChanged();
}

void EditorPlayer::setLoopingEnabled(bool enabled)
{
    isLoopingEnabled_ = enabled;
    if (enabled) {
        setupLooping();
    } else {
        removeLoopObserver();
    }
}

void EditorPlayer::setupLooping()
{
    if (!player_ || !asset_) {
        return;
    }
    removeLoopObserver();
    playerItemDidEndObserver_ =
        connect(player_.get(), &VideoPlayer::ended, this, &EditorPlayer::playerItemDidReachEnd);
}

void EditorPlayer::removeLoopObserver()
{
    if (playerItemDidEndObserver_) {
        disconnect(playerItemDidEndObserver_);
        playerItemDidEndObserver_ = {};
    }
}

void EditorPlayer::playerItemDidReachEnd()
{
    if (player_ && isLoopingEnabled_ && autoPlays_) {
        player_->seek(rangeStart());
        player_->play();
    }
}

bool EditorPlayer::isItemReady() const
{
    return player_ && item_ && asset_ && item_->status == ItemStatus::readyToPlay &&
           std::isfinite(item_->duration) && item_->duration > 0;
}

bool EditorPlayer::canBeginTrimming() const
{
    if (!player_ || !item_ || !asset_) {
        AppLogger::debug(QStringLiteral("Cannot trim: no player or player item"));
        return false;
    }
    if (isItemReady()) {
        return true;
    }
    AppLogger::debug(
        QStringLiteral("Cannot trim: status=%1, duration=%2").arg(int(item_->status)).arg(item_->duration));
    return false;
}

void EditorPlayer::beginTrimming()
{
    if (!canBeginTrimming()) {
        AppLogger::warning(QStringLiteral("Cannot begin trimming - player not ready"));
        return;
    }
    const bool wasLooping = isLoopingEnabled_;
    if (wasLooping) {
        isLoopingEnabled_ = false;
        removeLoopObserver();
    }
    openTrimming([this, wasLooping](TrimmingController::Result result) {
        AppLogger::debug(result == TrimmingController::Result::okButton
                             ? QStringLiteral("Trimming completed")
                             : QStringLiteral("Trimming cancelled"));
        if (wasLooping) {
            isLoopingEnabled_ = true;
            setupLooping();
        }
    });
}

void EditorPlayer::openTrimming(std::function<void(TrimmingController::Result)> completion)
{
    // The player of the moment: a copy of the movie shown meanwhile keeps the interface open.
    trimSelectionObserver_ =
        connect(trimming_, &TrimmingController::selectionChanged, this, &EditorPlayer::holdTrimSelection);
    trimming_->begin(*asset_, item_->duration,
                     [this, completion = std::move(completion)](TrimmingController::Result result) {
                         disconnect(trimSelectionObserver_);
                         if (player_) {
                             player_->setLoopSection(std::nullopt);
                         }
                         if (result == TrimmingController::Result::okButton && item_) {
                             item_->reversePlaybackEndTime = trimming_->start();
                             item_->forwardPlaybackEndTime = trimming_->end();
                         }
                         completion(result);
                     });
    holdTrimSelection();
}

void EditorPlayer::holdTrimSelection()
{
    if (player_) {
        player_->setLoopSection(
            MediaTimeRange{rangeStart() + trimming_->start(), trimming_->end() - trimming_->start()});
    }
}

double EditorPlayer::currentTime() const
{
    if (!player_ || !asset_) {
        return 0;
    }
    return pendingSeek_ ? *pendingSeek_ : std::max(0.0, player_->position() - rangeStart());
}

void EditorPlayer::togglePlayback()
{
    if (!player_) {
        return;
    }
    if (!player_->isPaused()) {
        player_->pause();
        return;
    }
    if (player_->hasEnded()) {
        player_->seek(rangeStart());
    }
    player_->play();
}

void EditorPlayer::toggleMuted()
{
    if (player_) {
        player_->setMuted(!player_->isMuted());
        emit playbackChanged();
    }
}

void EditorPlayer::seek(double seconds)
{
    if (!player_ || !asset_) {
        return;
    }
    if (!player_->isLoaded()) {
        pendingSeek_ = std::max(0.0, seconds);
        emit positionChanged();
        return;
    }
    player_->seek(rangeStart() + std::clamp(seconds, 0.0, duration()));
}
