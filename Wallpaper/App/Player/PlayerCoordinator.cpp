#include "PlayerCoordinator.h"

#include "AerialManager.h"
#include "AppLogger.h"
#include "DaemonCoordinating.h"
#include "DaemonManaging.h"
#include "Error.h"
#include "PlayerManager.h"
#include "PreferencesError.h"
#include "ScreenProvider.h"
#include "SharedSettings.h"
#include "VideoCaching.h"

#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <source_location>

namespace {

PlayerCoordinator*& sharedInstance()
{
    static PlayerCoordinator* instance = nullptr;
    return instance;
}

QString uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString errorText(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const Error*>(&error)) {
        return known->localizedDescription();
    }
    return QString::fromUtf8(error.what());
}

QString failureText(const QString& title, const QString& reason)
{
    return QStringLiteral("Cannot play %1: %2").arg(title, reason);
}

AerialSystemMode chosenMode(Preferences& suite, int systemMajorVersion)
{
    return AerialManager::preferredMode(suite.get(SharedSettings::forceLegacyAerials()), systemMajorVersion);
}

} // namespace

PlayerCoordinator::PlayerCoordinator(Services services, QObject* parent)
    : QObject(parent), playerManager_(services.playerManager), screens_(services.screens),
      suite_(services.suite), cache_(services.cache), daemonCoordinator_(services.daemonCoordinator),
      createPlayer_(std::move(services.createPlayer)),
      createWallpaperMonitor_(std::move(services.createWallpaperMonitor)), clock_(services.clock),
      aerialManager_(services.aerialManager(chosenMode(services.suite, services.systemMajorVersion)))
{
    AppLogger::setEmoji(QStringLiteral("📺"), QString::fromUtf8(std::source_location::current().file_name()));
    setupObservers();
    startWallpaperMonitor();
    connect(&unresolvedFolders_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        AppLogger::info(QStringLiteral("Files changed in %1; resolving again").arg(folder));
        scheduleReconcile();
    });
    AppLogger::info(QStringLiteral("PlayerCoordinator initialized with %1 aerial manager")
                        .arg(toString(aerialManager_.mode())));
}

PlayerCoordinator::~PlayerCoordinator()
{
    if (sharedInstance() == this) {
        sharedInstance() = nullptr;
    }
}

PlayerCoordinator* PlayerCoordinator::shared()
{
    return sharedInstance();
}

PlayerCoordinator& PlayerCoordinator::createShared(Services services)
{
    auto* coordinator = new PlayerCoordinator(std::move(services));
    sharedInstance() = coordinator;
    return *coordinator;
}

QMap<QUuid, WallpaperPlaying*> PlayerCoordinator::players() const
{
    QMap<QUuid, WallpaperPlaying*> result;
    for (const auto& [id, player] : players_) {
        result.insert(id, player.get());
    }
    return result;
}

QList<std::shared_ptr<PlayerModel>> PlayerCoordinator::modelList() const
{
    return playerModels_.values();
}

// --- Models and reconciliation

QList<PlayerCoordinator::ModelSpec> PlayerCoordinator::modelSpecs(const PlayerArrangement& arrangement,
                                                                  const PlayerConfiguration& configuration,
                                                                  const QList<ScreenInfo>& table) const
{
    auto tableScreen = [&table](const std::optional<QUuid>& uuid) -> const ScreenInfo* {
        for (const ScreenInfo& screen : table) {
            if (uuid && screen.uuid == uuid) {
                return &screen;
            }
        }
        return nullptr;
    };

    QList<ModelSpec> specs;
    if (const MirroredPlayerItem* mirrored = arrangement.mirroredItem()) {
        if (!mirrored->state.currentItem) {
            return specs;
        }
        for (const ScreenInfo& screen : table) {
            specs.append(
                {*screen.uuid, screen, *mirrored->state.currentItem, configuration.playbackState, false});
        }
        return specs;
    }

    const QList<PlayerItem> items = arrangement.items(screens_);
    AppLogger::info(QStringLiteral("🔍 Individual mode: processing %1 items").arg(items.size()));
    for (const PlayerItem& item : items) {
        const QString title = item.state.currentItem ? item.state.currentItem->title : QStringLiteral("nil");
        AppLogger::info(QStringLiteral("🔍 Item %1: screen=%2, content=%3")
                            .arg(uuidText(item.id), item.screen.shownName(), title));
        const std::optional<QUuid> screenID = item.screen.uuid;
        const ScreenInfo* screen = tableScreen(screenID);
        if (!screenID || !screen || !item.state.currentItem) {
            AppLogger::info(QStringLiteral("🔍 Skipping item %1: screenID=%2, screen=%3, content=%4")
                                .arg(uuidText(item.id),
                                     screenID ? uuidText(*screenID) : QStringLiteral("nil"),
                                     screen ? screen->shownName() : QStringLiteral("nil"), title));
            continue;
        }
        const auto queue = configuration.individual.constFind(*screenID);
        const bool disabled = queue != configuration.individual.cend() && queue->isDisabled;
        specs.append({*screenID, *screen, *item.state.currentItem, configuration.playbackState, disabled});
    }
    return specs;
}

QCoro::Task<bool> PlayerCoordinator::updatePlayerModels()
{
    QPointer<PlayerCoordinator> self(this);
    const quint64 generation = ++startedGeneration_;
    const PlayerArrangement arrangement = playerManager_.current();
    const PlayerConfiguration configuration = playerManager_.configuration();

    // Screens without a UUID take no part; of two with the same UUID the first stays.
    QList<ScreenInfo> table;
    QSet<QUuid> seen;
    for (const ScreenInfo& screen : screens_.screens()) {
        if (screen.uuid && !seen.contains(*screen.uuid)) {
            seen.insert(*screen.uuid);
            table.append(screen);
        }
    }

    struct Resolved {
        ModelSpec spec;
        QUrl url;
    };
    QList<Resolved> resolved;
    QSet<QString> unresolvedFolders;
    std::optional<QString> unresolvedFailure;
    QList<ModelSpec> unresolved;
    for (const ModelSpec& spec : modelSpecs(arrangement, configuration, table)) {
        try {
            const QUrl url = co_await cache_.playableURL(spec.content);
            if (!self) {
                co_return false;
            }
            resolved.append({spec, url});
        } catch (const std::exception& error) {
            if (!self) {
                co_return false;
            }
            AppLogger::error(QStringLiteral("Failed to resolve cache URLs for %1: %2")
                                 .arg(spec.content.title, errorText(error)));
            unresolved.append(spec);
            if (!unresolvedFailure) {
                unresolvedFailure = failureText(spec.content.title, errorText(error));
            }
            if (spec.content.url.isLocalFile()) {
                unresolvedFolders.insert(QFileInfo(spec.content.url.toLocalFile()).absolutePath());
            }
        }
    }

    if (generation != startedGeneration_) {
        AppLogger::info(QStringLiteral("Dropped update pass %1: pass %2 started meanwhile")
                            .arg(generation)
                            .arg(startedGeneration_));
        co_return false;
    }

    unresolvedFailure_ = unresolvedFailure;
    if (const QStringList watched = unresolvedFolders_.directories(); !watched.isEmpty()) {
        unresolvedFolders_.removePaths(watched);
    }
    if (!unresolvedFolders.isEmpty()) {
        unresolvedFolders_.addPaths(unresolvedFolders.values());
    }

    Models next;
    for (const Resolved& entry : resolved) {
        const ModelSpec& spec = entry.spec;
        std::shared_ptr<PlayerModel> model = playerModels_.value(spec.screenID);
        if (model) {
            model->setScreenFrame(spec.screen.frame);
            model->setOriginalContent(spec.content);
            model->setResolvedVideoURL(entry.url);
            model->setResolvedThumbnailURL(spec.content.thumbnailUrl);
            model->setGlobalPlaybackState(spec.globalPlaybackState);
            model->setIsIndividuallyDisabled(spec.isIndividuallyDisabled);
        } else {
            model = std::make_shared<PlayerModel>(spec.screenID, spec.screen.shownName(), spec.screen.frame,
                                                  spec.content, entry.url, spec.content.thumbnailUrl,
                                                  spec.globalPlaybackState, spec.isIndividuallyDisabled);
        }
        next.insert(spec.screenID, model);
        AppLogger::info(QStringLiteral("Resolved cache URLs for %1").arg(spec.content.title));
    }
    // A player already failing on the same item keeps its last picture, rather than leaving the screen.
    for (const ModelSpec& spec : unresolved) {
        const std::shared_ptr<PlayerModel> model = playerModels_.value(spec.screenID);
        const auto player = players_.find(spec.screenID);
        if (model && model->originalContent().vistrelId == spec.content.vistrelId &&
            player != players_.end() && player->second->failure()) {
            AppLogger::info(QStringLiteral("Keeping the player for %1 on its last picture until %2 is back")
                                .arg(spec.screen.name, spec.content.title));
            next.insert(spec.screenID, model);
        }
    }
    playerModels_ = next;
    emit playerModelsChanged();
    // The players follow their models at once, so the files the models name are the ones open now; a
    // copy an outgoing player still reads stays readable to it after its name is removed.
    QSet<QUrl> inUse;
    for (const std::shared_ptr<PlayerModel>& model : playerModels_) {
        inUse.insert(model->resolvedVideoURL());
    }
    cache_.evictUnusedCopies(configuration, inUse);
    publishFailure();
    AppLogger::info(
        QStringLiteral("Updated %1 player models with resolved cache URLs").arg(playerModels_.size()));
    co_return true;
}

void PlayerCoordinator::scheduleReconcile()
{
    QPointer<PlayerCoordinator> self(this);
    reconcileTask_ = clock_.schedule(reconcileDelayMilliseconds, this, [self] {
        if (self) {
            self->reconcile();
        }
    });
}

QCoro::Task<> PlayerCoordinator::reconcile()
{
    QPointer<PlayerCoordinator> self(this);
    const bool current = co_await updatePlayerModels();
    if (!self || !current) {
        co_return;
    }
    AppLogger::info(QStringLiteral("Reconciling with %1 player models").arg(playerModels_.size()));

    QList<QUuid> stale;
    for (const auto& [id, player] : players_) {
        if (!playerModels_.contains(id)) {
            stale.append(id);
        }
    }
    for (const QUuid& id : stale) {
        auto found = players_.find(id);
        if (found == players_.end()) {
            continue;
        }
        AppLogger::info(QStringLiteral("🗑️ Destroying player for screen %1").arg(uuidText(id)));
        std::unique_ptr<WallpaperPlaying> player = std::move(found->second);
        players_.erase(found);
        player->destroy();
        // The player may be inside one of its own signals.
        player.release()->deleteLater();
        emit playersChanged();
    }

    for (const std::shared_ptr<PlayerModel>& model : playerModels_) {
        if (players_.find(model->id()) == players_.end()) {
            createNewPlayer(model);
        }
    }

    scheduleWallpaperUpdate(modelList());
    AppLogger::info(QStringLiteral("Reconciliation complete - %1 active players").arg(players_.size()));
}

void PlayerCoordinator::createNewPlayer(const std::shared_ptr<PlayerModel>& model)
{
    AppLogger::info(QStringLiteral("🆕 Creating player for %1").arg(model->screenName()));
    const std::optional<ScreenInfo> screen = this->screen(*model);
    if (!screen) {
        AppLogger::warning(
            QStringLiteral("No screen to place the player for %1 on").arg(model->screenName()));
        return;
    }
    bool isPrimary = true;
    if (playerManager_.configuration().mode == DisplayMode::mirrored) {
        const std::optional<ScreenInfo> main = screens_.mainScreen();
        isPrimary = main && main->uuid && *main->uuid == model->id();
    }
    players_[model->id()] = createPlayer_(*screen, model, isPrimary);
    // A file that went away may be made again from its source, or be gone for good: a new pass decides.
    WallpaperPlaying* player = players_[model->id()].get();
    connect(player, &WallpaperPlaying::failureChanged, this, [this, player] {
        publishFailure();
        if (player->failure()) {
            scheduleReconcile();
        }
    });
    emit playersChanged();
    AppLogger::info(QStringLiteral("✅ Created player for %1, isPrimary=%2")
                        .arg(model->screenName(), boolText(isPrimary)));
}

void PlayerCoordinator::publishFailure()
{
    std::optional<QString> text;
    for (const auto& [id, player] : players_) {
        const std::optional<QString> failure = player->failure();
        const std::shared_ptr<PlayerModel> model = playerModels_.value(id);
        if (failure && model) {
            text = failureText(model->originalContent().title, *failure);
            break;
        }
    }
    if (!text) {
        text = unresolvedFailure_;
    }
    if (suite_.get(SharedSettings::error()) == text) {
        return;
    }
    // A text that cannot be written (a full disk) is logged; the pass goes on to the players.
    try {
        suite_.set(SharedSettings::error(), text);
    } catch (const PreferencesError& error) {
        AppLogger::error(QStringLiteral("Failed to store the playback failure: ") +
                         error.localizedDescription());
    }
}

std::optional<ScreenInfo> PlayerCoordinator::screen(const PlayerModel& model) const
{
    const QList<ScreenInfo> screens = screens_.screens();
    for (const ScreenInfo& screen : screens) {
        if (screen.uuid == model.id()) {
            return screen;
        }
    }
    if (!screens.isEmpty()) {
        return screens.first();
    }
    return screens_.mainScreen();
}

// --- Wallpaper hand-off

void PlayerCoordinator::scheduleWallpaperUpdate(QList<std::shared_ptr<PlayerModel>> models)
{
    wallpaperUpdateCancellation_.cancel();
    wallpaperUpdateCancellation_ = CancellationToken();
    QPointer<PlayerCoordinator> self(this);
    wallpaperUpdateTask_ = clock_.schedule(wallpaperUpdateDelayMilliseconds, this,
                                           [self, models, token = wallpaperUpdateCancellation_] {
                                               if (self) {
                                                   self->updateSystemWallpaper(models, token);
                                               }
                                           });
}

QCoro::Task<> PlayerCoordinator::updateSystemWallpaper(QList<std::shared_ptr<PlayerModel>> models,
                                                       const CancellationToken& cancellation)
{
    const CancellationToken token = cancellation;
    QPointer<PlayerCoordinator> self(this);
    if (!suite_.get(SharedSettings::enableAerialCreation())) {
        co_return;
    }
    AppLogger::info(QStringLiteral("Reconciling system wallpapers/aerials..."));
    const PlayerConfiguration configuration = playerManager_.configuration();
    if (configuration.playbackState != PlaybackState::playing) {
        AppLogger::info(QStringLiteral("Skipping wallpaper update - playback is stopped"));
        desiredWallpaperState_ = {};
        co_return;
    }
    QList<std::shared_ptr<PlayerModel>> visible;
    for (const std::shared_ptr<PlayerModel>& model : models) {
        if (model->globalPlaybackState() == PlaybackState::playing && !model->isIndividuallyDisabled()) {
            visible.append(model);
        }
    }
    if (visible.isEmpty()) {
        AppLogger::info(QStringLiteral("Skipping wallpaper update - no visible playing models"));
        desiredWallpaperState_ = {};
        co_return;
    }

    DesiredWallpaperState state = co_await buildDesiredWallpaperState(visible, configuration);
    if (!self) {
        co_return;
    }
    desiredWallpaperState_ = state;

    if (aerialManager_.mode() == AerialSystemMode::legacy) {
        if (DaemonManaging* manager = daemonCoordinator_.daemonManager()) {
            co_await manager->updateStatus();
            if (!self) {
                co_return;
            }
        }
        DaemonManaging* manager = daemonCoordinator_.daemonManager();
        if (!manager || manager->status() != DaemonStatus::connected) {
            AppLogger::warning(
                QStringLiteral("Legacy Aerial mode but daemon status was not connected, aborting"));
            co_return;
        }
    }
    co_await runWallpaperReconciliation(state.stagedAerials, state.screenWallpapers,
                                        AerialReconcileReason::playerStateChanged,
                                        QStringLiteral("Wallpaper reconcile"), token);
}

QCoro::Task<PlayerCoordinator::DesiredWallpaperState>
PlayerCoordinator::buildDesiredWallpaperState(QList<std::shared_ptr<PlayerModel>> models,
                                              PlayerConfiguration configuration)
{
    QPointer<PlayerCoordinator> self(this);
    DesiredWallpaperState state;
    for (const std::shared_ptr<PlayerModel>& model : models) {
        state.screenWallpapers.insert(uuidText(model->id()), model->originalContent().vistrelId);
    }

    // Keyed by vistrel id, so the values come out sorted by it.
    QMap<QString, CustomAerialDefinition> table;
    for (const std::shared_ptr<PlayerModel>& model : models) {
        const PlaylistItem& content = model->originalContent();
        if (!table.contains(content.vistrelId)) {
            table.insert(content.vistrelId,
                         {content.title, model->resolvedVideoURL(), model->resolvedThumbnailURL(),
                          content.vistrelId, uuidText(model->id())});
        }
    }
    const QString queuedScreen = models.isEmpty() ? QStringLiteral("staged") : uuidText(models.first()->id());
    for (const PlaylistItem& item : stagedItems(configuration)) {
        if (table.contains(item.vistrelId)) {
            continue;
        }
        try {
            const QUrl url = co_await cache_.playableURL(item);
            if (!self) {
                co_return state;
            }
            table.insert(item.vistrelId, {item.title, url, item.thumbnailUrl, item.vistrelId, queuedScreen});
        } catch (const std::exception& error) {
            if (!self) {
                co_return state;
            }
            AppLogger::warning(QStringLiteral("Failed to resolve staged aerial asset for %1: %2")
                                   .arg(item.title, errorText(error)));
        }
    }
    state.stagedAerials = table.values();
    AppLogger::info(QStringLiteral("Desired wallpaper state: staged=%1, selectedDisplays=%2")
                        .arg(state.stagedAerials.size())
                        .arg(state.screenWallpapers.size()));
    co_return state;
}

QList<PlaylistItem> PlayerCoordinator::stagedItems(const PlayerConfiguration& configuration)
{
    QList<PlaylistItem> items;
    if (configuration.mode == DisplayMode::mirrored) {
        items = configuration.mirrored.items;
    } else {
        for (const PlayerQueue& queue : configuration.individual) {
            if (!queue.isDisabled) {
                items.append(queue.items);
            }
        }
    }
    QList<PlaylistItem> unique;
    QSet<QString> seen;
    for (const PlaylistItem& item : items) {
        if (!seen.contains(item.vistrelId)) {
            seen.insert(item.vistrelId);
            unique.append(item);
        }
    }
    return unique;
}

void PlayerCoordinator::startWallpaperMonitor()
{
    if (!createWallpaperMonitor_) {
        return;
    }
    QPointer<PlayerCoordinator> self(this);
    wallpaperMonitor_ = createWallpaperMonitor_(
        wallpaperMonitorDebounceSeconds,
        [self] {
            QTimer::singleShot(0, self, [self] {
                if (self) {
                    self->scheduleWallpaperValidation(AerialReconcileReason::fileChanged);
                }
            });
        },
        aerialManager_.monitoredWallpaperURLs());
}

void PlayerCoordinator::scheduleWallpaperValidation(AerialReconcileReason reason)
{
    wallpaperValidationTask_.reset();
    wallpaperValidationCancellation_.cancel();
    wallpaperValidationCancellation_ = CancellationToken();
    AppLogger::info(
        QStringLiteral(
            "Scheduling wallpaper validation: reason=%1, staged=%2, selectedDisplays=%3, inFlight=%4")
            .arg(toRaw(reason))
            .arg(desiredWallpaperState_.stagedAerials.size())
            .arg(desiredWallpaperState_.screenWallpapers.size())
            .arg(boolText(isReconcilingWallpaper_)));
    QPointer<PlayerCoordinator> self(this);
    wallpaperValidationTask_ = clock_.schedule(wallpaperValidationDelayMilliseconds, this,
                                               [self, reason, token = wallpaperValidationCancellation_] {
                                                   if (self) {
                                                       self->validateWallpaper(reason, token);
                                                   }
                                               });
}

QCoro::Task<> PlayerCoordinator::validateWallpaper(AerialReconcileReason reason,
                                                   const CancellationToken& cancellation)
{
    const CancellationToken token = cancellation;
    if (!suite_.get(SharedSettings::enableAerialCreation()) ||
        playerManager_.configuration().playbackState != PlaybackState::playing ||
        desiredWallpaperState_.isEmpty()) {
        co_return;
    }
    const DesiredWallpaperState state = desiredWallpaperState_;
    co_await runWallpaperReconciliation(state.stagedAerials, state.screenWallpapers, reason,
                                        QStringLiteral("Wallpaper validation"), token);
}

QCoro::Task<> PlayerCoordinator::runWallpaperReconciliation(QList<CustomAerialDefinition> stagedAerials,
                                                            QMap<QString, QString> screenWallpapers,
                                                            AerialReconcileReason reason, QString logPrefix,
                                                            const CancellationToken& cancellation)
{
    const CancellationToken token = cancellation;
    if (isReconcilingWallpaper_) {
        pendingWallpaperValidationReason_ = reason;
        AppLogger::info(logPrefix +
                        QStringLiteral(" coalesced while another wallpaper reconciliation is running"));
        co_return;
    }
    QPointer<PlayerCoordinator> self(this);
    isReconcilingWallpaper_ = true;
    const bool lockScreenEnabled = suite_.get(SharedSettings::enableAerialCreation());
    try {
        const AerialReconciliationResult result = co_await aerialManager_.validateAndRepair(
            stagedAerials, screenWallpapers, reason, true, lockScreenEnabled, token);
        if (!self) {
            co_return;
        }
        AppLogger::info(logPrefix +
                        QStringLiteral(" result: assetsChanged=%1, selectionChanged=%2, repaired=%3, "
                                       "escalatedSystemSettings=%4, paused=%5, message=%6")
                            .arg(boolText(result.assetsChanged), boolText(result.selectionChanged),
                                 boolText(result.repaired), boolText(result.escalatedSystemSettings),
                                 boolText(result.pausedForUserIntent), result.message));
    } catch (const std::exception& error) {
        if (!self) {
            co_return;
        }
        AppLogger::info(QStringLiteral("⚠️ ") + logPrefix + QStringLiteral(" failed: ") +
                        errorText(error));
    }
    isReconcilingWallpaper_ = false;
    if (const std::optional<AerialReconcileReason> pending =
            std::exchange(pendingWallpaperValidationReason_, {})) {
        scheduleWallpaperValidation(*pending);
    }
}

// --- Observers and snapshots

void PlayerCoordinator::setupObservers()
{
    auto configurationText = [](const PlayerConfiguration& configuration) {
        return QStringLiteral("⚙️ Config changed: mode=%1, state=%2")
            .arg(caseName(configuration.mode), toRaw(configuration.playbackState));
    };
    auto arrangementText = [this](const PlayerArrangement& arrangement) {
        return QStringLiteral("🔄 Arrangement changed: %1 items").arg(arrangement.items(screens_).size());
    };
    connect(&playerManager_, &PlayerManager::configurationChanged, this,
            [this, configurationText](const PlayerConfiguration& configuration) {
                observerTextArrived(configurationText(configuration));
            });
    connect(&playerManager_, &PlayerManager::currentChanged, this,
            [this, arrangementText](const PlayerArrangement& arrangement) {
                observerTextArrived(arrangementText(arrangement));
            });
    // Both publish their present value to a new subscriber.
    observerTextArrived(configurationText(playerManager_.configuration()));
    observerTextArrived(arrangementText(playerManager_.current()));

    connect(&screens_, &ScreenProvider::screenParametersChanged, this, [this] {
        screenDebounce_ = clock_.schedule(observerDebounceMilliseconds, this, [this] {
            AppLogger::info(QStringLiteral("🖥️ Screen parameters changed"));
            scheduleReconcile();
        });
    });

    suite_.observe(
        SharedSettings::enableAerialCreation(), this,
        std::function<void(const bool&, const bool&)>([this](const bool& oldValue, const bool& newValue) {
            aerialCreationDelivered(oldValue, newValue);
        }),
        true);

    connect(&playerManager_, &PlayerManager::configurationChanged, this,
            [this](const PlayerConfiguration& configuration) { applyDisabledFlags(configuration); });
    applyDisabledFlags(playerManager_.configuration());

    scheduleReconcile();
}

void PlayerCoordinator::observerTextArrived(const QString& text)
{
    pendingObserverText_ = text;
    observerDebounce_ = clock_.schedule(observerDebounceMilliseconds, this, [this] {
        AppLogger::info(pendingObserverText_);
        scheduleReconcile();
    });
}

void PlayerCoordinator::aerialCreationDelivered(bool oldValue, bool newValue)
{
    const std::pair<bool, bool> delivery{oldValue, newValue};
    if (lastAerialDelivery_ == delivery) {
        return;
    }
    lastAerialDelivery_ = delivery;
    AppLogger::info(QStringLiteral("Aerial creation setting changed: %1 -> %2")
                        .arg(boolText(oldValue), boolText(newValue)));
    if (oldValue && !newValue) {
        AppLogger::info(
            QStringLiteral("Aerial creation turned off - triggering snapshot capture on all players"));
        triggerSnapshotCaptureOnAllPlayers();
    } else if (!oldValue && newValue) {
        AppLogger::info(QStringLiteral("Aerial creation turned on - scheduling wallpaper update"));
        scheduleWallpaperUpdate(modelList());
    }
}

void PlayerCoordinator::applyDisabledFlags(const PlayerConfiguration& configuration)
{
    if (configuration.mode == DisplayMode::mirrored) {
        return;
    }
    for (auto it = playerModels_.cbegin(); it != playerModels_.cend(); ++it) {
        const auto queue = configuration.individual.constFind(it.key());
        const bool wanted = queue != configuration.individual.cend() && queue->isDisabled;
        if (it.value()->isIndividuallyDisabled() != wanted) {
            AppLogger::info(QStringLiteral("🚫 Fast-path: updating isDisabled=%1 for screen %2")
                                .arg(boolText(wanted), uuidText(it.key())));
            it.value()->setIsIndividuallyDisabled(wanted);
        }
    }
}

void PlayerCoordinator::triggerSnapshotCaptureOnAllPlayers()
{
    AppLogger::info(QStringLiteral("Triggering snapshot capture on all %1 players").arg(players_.size()));
    for (const auto& [id, player] : players_) {
        QPointer<WallpaperPlaying> target(player.get());
        QTimer::singleShot(0, target, [target] {
            if (target) {
                target->logInfo(QStringLiteral("Triggering manual snapshot capture on PlayerView"));
                target->captureSnapshot();
            }
        });
    }
}
