#include "VistrelPlayer.h"

#include "AppLogger.h"
#include "Error.h"
#include "PlayerManager.h"
#include "PreferencesError.h"
#include "ScreenExtensions.h"
#include "SessionMonitor.h"
#include "SharedSettings.h"
#include "SnapshotApplier.h"
#include "WallpaperWindow.h"
#include "WindowCoverageMonitor.h"
#include "WindowFade.h"

#include <QGuiApplication>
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

// A published value as a subscriber sees it: the present value at once, then every later one that
// differs from the one before.
template <typename Signal, typename Value, typename Handler>
QMetaObject::Connection subscribeDistinct(PlayerModel* model, Signal signal, const Value& present,
                                          QObject* context, Handler handler)
{
    auto last = std::make_shared<Value>(present);
    handler(present);
    return QObject::connect(model, signal, context, [last, handler](const Value& value) {
        if (value == *last) {
            return;
        }
        *last = value;
        handler(value);
    });
}

} // namespace

VistrelPlayer::VistrelPlayer(QScreen* screen, std::shared_ptr<PlayerModel> model, bool isPrimary,
                             Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), isPrimary_(isPrimary), model_(std::move(model)),
      currentScreen_(screen)
{
    id_ = newId();
    playerView_ = new PlayerView(id_, services_.suite, services_.clock, services_.createContent);
    window_ = std::make_unique<WallpaperWindow>(screen);
    AppLogger::setEmoji(QStringLiteral("🎥"), thisFile());

    playerView_->setParent(window_.get());
    playerView_->setGeometry(QRect(QPoint(), window_->size()));
    playerView_->show();
    auto fitView = [this] { playerView_->setGeometry(QRect(QPoint(), window_->size())); };
    connect(window_.get(), &QWindow::widthChanged, playerView_, fitView);
    connect(window_.get(), &QWindow::heightChanged, playerView_, fitView);

    connect(playerView_, &PlayerView::contentFailureChanged, this, [this] {
        const PlaylistItem item = playerView_->item().value_or(PlaylistItem());
        if (const std::optional<QString> failure = playerView_->contentFailure()) {
            logWarn(QStringLiteral("⚠️ Cannot play %1: %2; trying again").arg(item.title, *failure));
        } else if (playerView_->item()) {
            logInfo(QStringLiteral("✅ Can play %1").arg(item.title));
        }
        emit failureChanged();
        if (!isDestroyed_) {
            updateWindowVisibility();
        }
    });

    fade_ = new WindowFade(*window_, services_.clock, this);
    fade_->setAlpha(0.0);
    setIsOccluded(!isVisibleOnScreen());
    logInfo(QStringLiteral("Initializing model-driven player for screen: ") + shownName(screen));

    setupObservers();
    bindModel();
    enableSnapshotObserver();
}

VistrelPlayer::~VistrelPlayer()
{
    // The window's last notices (hidden as it goes) are not the player's business any more, and the
    // view's decoders end with their windows, before the player's services go.
    disconnect(window_.get(), nullptr, this, nullptr);
    window_.reset();
}

QString VistrelPlayer::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(3).toUpper();
}

QString VistrelPlayer::shownName(const QScreen* screen) const
{
    return screen ? services_.describe(*screen).shownName() : QString();
}

void VistrelPlayer::logInfo(const QString& message) const
{
    AppLogger::info(QStringLiteral("[Player %1]: ").arg(id_) + message);
}

void VistrelPlayer::logWarn(const QString& message) const
{
    AppLogger::warning(QStringLiteral("[Player %1]: ").arg(id_) + message);
}

void VistrelPlayer::logError(const std::exception& error) const
{
    const auto* described = dynamic_cast<const Error*>(&error);
    AppLogger::error(QStringLiteral("[Player %1]: ").arg(id_) +
                     (described ? described->localizedDescription() : QString::fromUtf8(error.what())));
}

double VistrelPlayer::windowAlpha() const
{
    return fade_->alpha();
}

void VistrelPlayer::setIsOccluded(bool occluded)
{
    isOccluded_ = occluded;
    emit isOccludedChanged(occluded);
}

// The window is on screen and nothing hides it: no fullscreen or maximised window over it, no
// screensaver and no lock.
bool VistrelPlayer::isVisibleOnScreen() const
{
    if (!window_->isVisible()) {
        return false;
    }
    if (services_.session && services_.session->isSessionHidden()) {
        return false;
    }
    return !(services_.coverage && services_.coverage->isCovered(window_->geometry()));
}

// --- Bindings

// Runs `task` on a later turn of the event loop, unless the player is destroyed by then: a destroyed
// player neither loads content nor shows its window again.
void VistrelPlayer::later(std::function<void()> task)
{
    QMetaObject::invokeMethod(
        this,
        [this, task = std::move(task)] {
            if (!isDestroyed_) {
                task();
            }
        },
        Qt::QueuedConnection);
}

void VistrelPlayer::bindModel()
{
    PlayerModel* model = model_.get();
    cancellables_ << subscribeDistinct(model, &PlayerModel::resolvedVideoURLChanged,
                                       model->resolvedVideoURL(), this, [this](const QUrl&) {
                                           logInfo(QStringLiteral("📱 Resolved content changed"));
                                           later([this] {
                                               scheduleAdvanceTimer();
                                               setResolvedContent(model_->resolvedContent());
                                           });
                                       });
    cancellables_ << subscribeDistinct(model, &PlayerModel::globalPlaybackStateChanged,
                                       model->globalPlaybackState(), this, [this](PlaybackState state) {
                                           logInfo(QStringLiteral("🎮 Playback state changed to: ") +
                                                   toRaw(state));
                                           later([this, state] {
                                               setPlaybackState(state);
                                               updateWindowVisibility();
                                           });
                                       });
    cancellables_ << subscribeDistinct(model, &PlayerModel::isIndividuallyDisabledChanged,
                                       model->isIndividuallyDisabled(), this, [this](bool disabled) {
                                           logInfo(QStringLiteral("🚫 Individual disabled changed to: ") +
                                                   flag(disabled));
                                           later([this] {
                                               updatePausedState(false);
                                               updateWindowVisibility();
                                           });
                                       });
    cancellables_ << subscribeDistinct(
        model, &PlayerModel::screenFrameChanged, model->screenFrame(), this, [this](const QRectF& frame) {
            logInfo(QStringLiteral("🖥️ Screen frame changed to: ") + WallpaperWindow::frameText(frame));
            applyScreenFrame(frame);
        });

    later([this] {
        scheduleAdvanceTimer();
        setResolvedContent(model_->resolvedContent());
        setPlaybackState(model_->globalPlaybackState());
        updateWindowVisibility();
    });

    QPointer<VistrelPlayer> self(this);
    playerView_->setOnLoopCompleted([self] {
        if (self) {
            self->handleLoopCompleted();
        }
    });
}

void VistrelPlayer::setResolvedContent(const PlaylistItem& item)
{
    logInfo(QStringLiteral("Setting resolved content: ") + item.title);
    playerView_->setItem(item);
    playerView_->setPrimaryPlayer(isPrimary_);
    logInfo(QStringLiteral("Successfully set resolved content: ") + item.title);
}

void VistrelPlayer::setPlaybackState(PlaybackState state)
{
    logInfo(QStringLiteral("Setting playback state: ") + toRaw(state));
    if (state == PlaybackState::playing) {
        playerView_->setPlaybackState(PlaybackState::playing);
        updatePausedState(false);
    } else {
        playerView_->setPaused(true);
    }
}

// A window whose content fails with nothing on show would be black: the desktop shows instead.
void VistrelPlayer::updateWindowVisibility()
{
    const bool visible =
        model_->shouldBeVisible() && !(playerView_->contentFailure() && !playerView_->contentShowsFrames());
    logInfo(QStringLiteral("👁️ Updating window visibility: shouldBeVisible=%1, current alpha=%2")
                .arg(flag(visible), QString::number(fade_->alpha(), 'f', 1)));
    if (visible) {
        logInfo(QStringLiteral("👁️ Fading in window"));
        fade_->fadeIn(fadeMilliseconds);
    } else {
        logInfo(QStringLiteral("👁️ Fading out window"));
        fade_->fadeOut(fadeMilliseconds);
    }
}

void VistrelPlayer::applyScreenFrame(const QRectF& frame)
{
    QScreen* found = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (ScreenExtensions::screenUuid(*screen) == std::optional<QUuid>(model_->id())) {
            found = screen;
            break;
        }
    }
    const QRectF windowFrame = window_->geometry();
    if (!found) {
        logWarn(QStringLiteral("⚠️ Could not find updated screen for ") + model_->screenName());
        if (windowFrame == frame) {
            return;
        }
        logInfo(QStringLiteral("📏 Applying frame directly: ") + WallpaperWindow::frameText(frame));
        window_->setGeometry(frame.toRect());
        return;
    }
    const QRectF foundFrame = found->geometry();
    if (found != currentScreen_) {
        logInfo(QStringLiteral("📺 Screen reference replaced after configuration change"));
    } else if (foundFrame == windowFrame) {
        return;
    }
    if (foundFrame != windowFrame) {
        logInfo(QStringLiteral("📏 Screen frame changed, reassigning window"));
        logInfo(QStringLiteral("➡️ From: ") + WallpaperWindow::frameText(windowFrame));
        logInfo(QStringLiteral("➡️ To: ") + WallpaperWindow::frameText(foundFrame));
    }
    currentScreen_ = found;
    window_->assign(found);
}

void VistrelPlayer::destroy()
{
    logInfo(QStringLiteral("🗑️ Destroying player for screen: ") + shownName(currentScreen_));
    isDestroyed_ = true;
    logInfo(QStringLiteral("🔌 Removing %1 observers").arg(cancellables_.size()));
    for (const QMetaObject::Connection& connection : std::as_const(cancellables_)) {
        disconnect(connection);
    }
    cancellables_.clear();
    advanceTimer_.reset();
    disconnect(snapshotCancellable_);
    snapshotCancellable_ = {};
    logInfo(QStringLiteral("🗑️ Closing wallpaper window for screen: ") + shownName(currentScreen_));
    window_->hide();
    fade_->setAlpha(0.0);
    // The decoder ends now, not when the player is released.
    if (playerView_->contentView()) {
        playerView_->clear();
    }
    logInfo(QStringLiteral("✅ Player destruction complete for screen: ") + shownName(currentScreen_));
}

// --- Pausing

void VistrelPlayer::setupObservers()
{
    auto changed = [this] { occlusionChanged(); };
    cancellables_ << connect(window_.get(), &QWindow::visibleChanged, this, changed);
    if (services_.coverage) {
        cancellables_ << connect(services_.coverage, &WindowCoverageMonitor::changed, this, changed);
    }
    if (services_.session) {
        cancellables_ << connect(services_.session, &SessionMonitor::sessionHiddenChanged, this, changed);
        cancellables_ << connect(services_.session, &SessionMonitor::willSleep, this, [this] {
            logInfo(QStringLiteral("willSleep, forcing pause"));
            updatePausedState(true);
        });
        cancellables_ << connect(services_.session, &SessionMonitor::didWake, this, [this] {
            logInfo(QStringLiteral("didWake, updating paused state"));
            updatePausedState(false);
        });
    }
}

void VistrelPlayer::occlusionChanged()
{
    const bool visible = isVisibleOnScreen();
    if (visible != isOccluded_) {
        return;
    }
    setIsOccluded(!visible);
    logInfo(QStringLiteral("Window occlusion changed to visible: ") + flag(visible));
    if (occlusionDebounceTask_) {
        occlusionDebounceTask_->cancel();
    }
    if (visible) {
        updatePausedState(false);
        return;
    }
    occlusionDebounceTask_ =
        services_.clock.schedule(occlusionDebounceMilliseconds, this, [this] { updatePausedState(false); });
}

void VistrelPlayer::updatePausedState(bool forcePause)
{
    logInfo(QStringLiteral("Updating paused state, forcePause=") + flag(forcePause));
    if (forcePause) {
        playerView_->setPaused(true);
        return;
    }
    const PlayerConfiguration& configuration = services_.manager.configuration();
    if (configuration.playbackState != PlaybackState::playing) {
        logInfo(QStringLiteral("Player is not in playing state, skipping pause update"));
        return;
    }
    bool disabled = false;
    if (configuration.mode == DisplayMode::individual) {
        const auto queue = configuration.individual.constFind(model_->id());
        disabled = queue != configuration.individual.cend() && queue->isDisabled;
    }
    const bool shouldBePaused = isOccluded_ || disabled;
    logInfo(QStringLiteral("Pause check: isOccluded=%1, isIndividuallyDisabled=%2, shouldBePaused=%3")
                .arg(flag(isOccluded_), flag(disabled), flag(shouldBePaused)));
    if (shouldBePaused) {
        playerView_->setPaused(true);
    } else {
        playerView_->setPlaybackState(PlaybackState::playing);
    }
}

// --- Loops and queue advance

PlaybackMode VistrelPlayer::currentPlaybackMode() const
{
    const PlayerConfiguration configuration = services_.suite.get(SharedSettings::playerConfiguration());
    if (configuration.mode == DisplayMode::individual) {
        const auto queue = configuration.individual.constFind(model_->id());
        return queue != configuration.individual.cend() ? queue->playbackMode : PlaybackMode::loops(1);
    }
    return configuration.mirrored.playbackMode;
}

void VistrelPlayer::handleLoopCompleted()
{
    const PlaybackMode mode = currentPlaybackMode();
    if (mode.kind() == PlaybackMode::Kind::duration) {
        return;
    }
    ++loopCount_;
    if (loopCount_ >= mode.loopCount()) {
        loopCount_ = 0;
        advanceQueue();
    }
}

void VistrelPlayer::scheduleAdvanceTimer()
{
    loopCount_ = 0;
    advanceTimer_.reset();
    if (!isPrimary_) {
        return;
    }
    const PlaybackMode mode = currentPlaybackMode();
    if (mode.kind() != PlaybackMode::Kind::duration) {
        return;
    }
    armAdvanceTimer(std::max<qint64>(1, qint64(mode.seconds() * 1000.0)));
}

// Repeats until it is replaced or the player is destroyed.
void VistrelPlayer::armAdvanceTimer(qint64 intervalMilliseconds)
{
    advanceTimer_ = services_.clock.schedule(intervalMilliseconds, this, [this, intervalMilliseconds] {
        armAdvanceTimer(intervalMilliseconds);
        advanceQueue();
    });
}

void VistrelPlayer::advanceQueue()
{
    // Written back on every advance, changed or not, by compare-and-swap, so that a change the other
    // program made in the meantime is not lost.
    // A configuration that cannot be written (a full disk) leaves the queue where it is stored; the
    // next loop or tick tries again.
    const auto& key = SharedSettings::playerConfiguration();
    try {
        for (;;) {
            const auto stored = services_.suite.read(key);
            PlayerConfiguration next = stored.value;
            advance(next);
            const auto result = services_.suite.compareAndSwap(key, stored.revision, next);
            if (result == Preferences::WriteResult::refused) {
                logWarn(QStringLiteral("The advanced configuration could not be stored"));
            }
            if (result != Preferences::WriteResult::conflict) {
                break;
            }
        }
    } catch (const PreferencesError& error) {
        logError(error);
        return;
    }
    logInfo(QStringLiteral("Advanced queue"));
}

void VistrelPlayer::advance(PlayerConfiguration& configuration) const
{
    if (configuration.mode == DisplayMode::individual) {
        const auto queue = configuration.individual.find(model_->id());
        if (queue != configuration.individual.end()) {
            healStaleQueue(*queue);
            queue->advance(configuration.isLooping);
        }
        return;
    }
    healStaleQueue(configuration.mirrored);
    configuration.mirrored.advance(configuration.isLooping);
}

void VistrelPlayer::healStaleQueue(PlayerQueue& queue) const
{
    if (!queue.sourcePlaylistId) {
        return;
    }
    const PlaylistsStore store = services_.suite.get(SharedSettings::playlists());
    const auto playlist =
        std::find_if(store.playlists.cbegin(), store.playlists.cend(),
                     [&](const Playlist& candidate) { return candidate.id == *queue.sourcePlaylistId; });
    if (playlist == store.playlists.cend() || queue.items.size() >= playlist->items.size()) {
        return;
    }
    logInfo(QStringLiteral("healStaleQueue: queue had %1 items, playlist has %2 — re-syncing")
                .arg(queue.items.size())
                .arg(playlist->items.size()));
    if (queue.index >= 0 && queue.index < queue.items.size()) {
        const QString current = queue.items.at(queue.index).vistrelId;
        queue.items = playlist->items;
        const auto found = std::find_if(queue.items.cbegin(), queue.items.cend(),
                                        [&](const PlaylistItem& item) { return item.vistrelId == current; });
        if (found != queue.items.cend()) {
            queue.index = found - queue.items.cbegin();
        }
        return;
    }
    queue.items = playlist->items;
}

// --- Snapshots

void VistrelPlayer::enableSnapshotObserver()
{
    if (services_.suite.get(SharedSettings::enableAerialCreation()) || !services_.snapshots) {
        return;
    }
    QPointer<QScreen> screen = currentScreen_;
    snapshotCancellable_ =
        connect(playerView_, &PlayerView::snapshotImageChanged, this, [this, screen](const QImage& image) {
            if (image.isNull()) {
                return;
            }
            QMetaObject::invokeMethod(
                this,
                [this, screen, image] {
                    try {
                        services_.snapshots->applySnapshot(image, screen);
                        logInfo(QStringLiteral("Applied snapshot as wallpaper for ") +
                                shownName(currentScreen_));
                    } catch (const std::exception& error) {
                        logError(error);
                    }
                },
                Qt::QueuedConnection);
        });
    logInfo(QStringLiteral("Snapshot observer enabled for legacy wallpaper behavior"));
}
