#include "AppServices.h"

#include "AlertPresenterUserAlerts.h"
#include "Analytics.h"
#include "AppEditorDialogs.h"
#include "AppLogger.h"
#include "AppSettings.h"
#include "BundledDefaultVistrelSeeder.h"
#include "CatalogManager.h"
#include "ClientManager.h"
#include "CloudError.h"
#include "CloudKitManager.h"
#include "DataStoreError.h"
#include "ErrorDescriptions.h"
#include "HeifImageFormat.h"
#include "Library.h"
#include "NoticeManager.h"
#include "OnboardingManager.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "PreviewManager.h"
#include "ProfileManager.h"
#include "PublishController.h"
#include "Router.h"
#include "SettingsWrite.h"
#include "SimpleError.h"
#include "StatusOverlay.h"
#include "SubmissionService.h"
#include "UrlOpener.h"
#include "UserAlerts.h"
#include "UserProfileMigration.h"
#include "VideoEncryption.h"
#include "VideoPreviewClipEncoder.h"
#include "VistrelDraft.h"
#include "VistrelEditor.h"
#include "VistrelThumbnailStore.h"
#include "WallpaperDiagnosticsCollector.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace {

QSet<VistrelInterest> toSet(const std::set<VistrelInterest>& interests)
{
    return {interests.begin(), interests.end()};
}

std::set<VistrelInterest> toStored(const QSet<VistrelInterest>& interests)
{
    return {interests.begin(), interests.end()};
}

// Resumes once the events already queued have run.
QCoro::Task<> yieldOnce()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

} // namespace

AppServices::Dependencies AppServices::systemDependencies()
{
    static AlertPresenterUserAlerts alerts(UrlOpener::shared());
    Dependencies dependencies;
    dependencies.cloud = &CloudKitManager::shared();
    dependencies.migration = &UserProfileMigration::shared();
    dependencies.standard = &AppSettings::defaults();
    dependencies.playerManager = &PlayerManager::shared();
    dependencies.alerts = &alerts;
    dependencies.waitsForFirstFrame = true;
    dependencies.playlistManager = &PlaylistManager::shared();
    dependencies.editorDialogs = &AppEditorDialogs::shared();
    dependencies.makeClientManager = [] {
        ClientManager::Dependencies client = ClientManager::systemDependencies();
        client.presentError = [](const QString& message) -> QCoro::Task<void> {
            const QString text = message;
            QCoro::Task<> shown = alerts.showError(text);
            co_await shown;
        };
        return std::make_unique<ClientManager>(std::move(client));
    };
    return dependencies;
}

AppServices& AppServices::shared()
{
    static AppServices* const services = new AppServices(systemDependencies());
    return *services;
}

AppServices::AppServices(Dependencies dependencies, QObject* parent)
    : QObject(parent), cloud_(*dependencies.cloud), migration_(*dependencies.migration),
      standard_(*dependencies.standard), playerManager_(*dependencies.playerManager),
      alerts_(*dependencies.alerts), bundle_(dependencies.bundle),
      waitsForFirstFrame_(dependencies.waitsForFirstFrame)
{
    // Qt's list of static image plugins is not guarded: the HEIC one goes in here, on the main thread,
    // before any thumbnail is decoded on a worker, never while one reads the list.
    HeifImageFormat::registerPlugin();
    submissionService_ = std::make_unique<SubmissionService>(cloud_);
    vistrelEditor_ =
        std::make_unique<VistrelEditor>(dependencies.editorDialogs, dependencies.editorDisablesPlayback);
    statusOverlay_ = std::make_unique<StatusOverlay>();
    dataStore_ = openDataStore(dependencies, alerts_);
    profileManager_ = std::make_unique<ProfileManager>(cloud_, migration_);
    library_ = std::make_unique<Library>(*dataStore_, &alerts_);
    library_->setStandardPreferences(&standard_);
    catalogManager_ = std::make_unique<CatalogManager>(*library_, *profileManager_, cloud_, &alerts_,
                                                       dependencies.startsCatalogSynchronization);
    previewManager_ = std::make_unique<PreviewManager>(cloud_, PreviewManager::defaultCacheFolder());
    router_ = std::make_unique<Router>(catalogManager_.get());
    clipEncoder_ = std::make_unique<VideoPreviewClipEncoder>();
    Router* router = router_.get();
    publishController_ = std::make_unique<PublishController>(PublishController::Dependencies{
        *library_, *submissionService_, *statusOverlay_, *clipEncoder_,
        [router] { return router->publishVistrel(); }, [router] { router->setPublishVistrel({}); }});
    if (dependencies.makeClientManager) {
        clientManager_ = dependencies.makeClientManager();
    }
    onboardingManager_ = std::make_unique<OnboardingManager>(standard_);
    OnboardingManager* onboarding = onboardingManager_.get();
    evaluateOnboarding_ = [onboarding](const QSet<VistrelInterest>& interests) {
        onboarding->evaluateOnboarding(interests);
    };
    completeOnboarding_ = [onboarding] { onboarding->completeOnboarding(); };
    connect(onboarding, &OnboardingManager::storeFailed, this,
            [this](const QString& description) { alerts_.showError(description); });
    // The player manager exists from here on; a choice of its that could not be written is shown once.
    connect(&playerManager_, &PlayerManager::storeFailed, this,
            [this](const QString& description) { alerts_.showError(description); });
    // So is a notice dismissal.
    connect(&NoticeManager::shared(), &NoticeManager::storeFailed, this,
            [this](const QString& description) { alerts_.showError(description); });
    // Then the playlists, their Favorites following the profile's favourites.
    playlistManager_ = dependencies.playlistManager;
    if (playlistManager_) {
        playlistManager_->setLibrary(library_.get());
        // Every playlist change that could not be written is shown, whichever view asked for it.
        connect(playlistManager_, &PlaylistManager::storeFailed, this,
                [this](const QString& description) { alerts_.showError(description); });
        playlistManager_->setProfileManager(profileManager_.get());
        library_->setPlaylistManager(playlistManager_);
        playlistManager_->syncFavoritesPlaylist();
        playlistManager_->observeFavoriteIDs();
    }
    runDefaultVistrelTask();
    editorHandOff_ = std::make_unique<EditorHandOff>(editorHandOffDependencies());
    vistrelEditor_->setOnDidCreate([self = QPointer<EditorHandOff>(editorHandOff_.get())](
                                       const VistrelDraft& draft, bool publish) -> QCoro::Task<void> {
        const QPointer<EditorHandOff> handOff = self;
        const VistrelDraft created = draft;
        const bool publishes = publish;
        if (!handOff) {
            co_return;
        }
        QCoro::Task<void> handed = handOff->saveAndPublish(created, publishes);
        co_await handed;
    });
    editorHandOff_->observeEditorExportState(*vistrelEditor_->exportState());
    runUserDataTask();
}

AppServices::~AppServices() = default;

EditorHandOff::Dependencies AppServices::editorHandOffDependencies()
{
    EditorHandOff::Dependencies handOff = EditorHandOff::savingInto(*library_, *submissionService_);
    handOff.showStatus = [this](const EditorHandOff::Status& status) { showEditorStatus(status); };
    handOff.updateProgress = [this](float progress) { updateEditorProgress(progress); };
    handOff.showDiscover = [this] { router_->navigate(BrowserRoute::discover()); };
    // After the create that handed the draft over has ended.
    handOff.endEditorJob = [this] {
        QTimer::singleShot(0, vistrelEditor_.get(), &VistrelEditor::removeVideo);
    };
    return handOff;
}

void AppServices::showEditorStatus(const EditorHandOff::Status& status)
{
    // The hand-off's styles list the overlay's in the same order.
    statusOverlay_->show(
        status.symbol.isEmpty() ? std::nullopt : std::optional<QString>(status.symbol), status.progress,
        status.message, StatusOverlay::StatusStyle(int(status.style)), status.autoDismiss,
        status.cancellable ? std::function<void()>([this] { vistrelEditor_->cancelCreate(); })
                           : std::function<void()>());
}

void AppServices::updateEditorProgress(float progress)
{
    statusOverlay_->updateProgress(progress);
}

std::unique_ptr<DataStore> AppServices::openDataStore(const Dependencies& dependencies, UserAlerts& alerts)
{
    try {
        auto store =
            std::make_unique<DataStore>(dependencies.storage, QStringLiteral("Vistrel"), dependencies.bundle);
        return store;
    } catch (const std::exception& error) {
        // The store on disk stays as it is; this launch works in memory.
        AppLogger::error(QStringLiteral("The local store could not be opened, using a temporary one: ") +
                         localizedDescription(error));
        alerts.showError(localizedDescription(error));
        return std::make_unique<DataStore>(DataStore::StorageOption::transient(), QStringLiteral("Vistrel"),
                                           dependencies.bundle);
    }
}

void AppServices::setOnboardingEvaluation(std::function<void(const QSet<VistrelInterest>&)> evaluate)
{
    evaluateOnboarding_ = std::move(evaluate);
}

void AppServices::setFeedbackUserIdentifier(std::function<void(const QString&)> assign)
{
    assignFeedbackUserIdentifier_ = std::move(assign);
}

QCoro::Task<std::optional<FeedbackUploadAttachment>> AppServices::makeDiagnosticsAttachment() const
{
    auto collecting = WallpaperDiagnosticsCollector::makeFeedbackAttachment();
    co_return co_await collecting;
}

void AppServices::setOnboardingCompletion(std::function<void()> complete)
{
    completeOnboarding_ = std::move(complete);
}

void AppServices::completeOnboarding()
{
    if (completeOnboarding_) {
        completeOnboarding_();
    }
    [](const QPointer<AppServices>& container) -> QCoro::Task<> {
        const QPointer<AppServices> self = container;
        if (!self) {
            co_return;
        }
        self->saveInterests(self->profileManager().interests());
        QCoro::Task<> synced = self->syncInterestsIfNeeded();
        co_await synced;
    }(QPointer<AppServices>(this));
}

void AppServices::evaluateOnboarding(const QSet<VistrelInterest>& interests) const
{
    if (evaluateOnboarding_) {
        evaluateOnboarding_(interests);
    }
}

void AppServices::evaluateKnownInterests()
{
    evaluateOnboarding(profileManager_->interests());
    if (!interestsKnown_) {
        interestsKnown_ = true;
        emit interestsKnownChanged();
    }
}

void AppServices::windowDrawn()
{
    if (!firstFrameDrawn_) {
        firstFrameDrawn_ = true;
        emit firstFrameDrawn();
    }
}

void AppServices::installImageProviders(QQmlEngine& engine)
{
    VistrelThumbnailStore::shared().installImageProvider(engine);
}

QCoro::Task<> AppServices::runDefaultVistrelTask()
{
    const QPointer<AppServices> self(this);
    QCoro::Task<> yielded = yieldOnce();
    co_await yielded;
    if (self && waitsForFirstFrame_ && !firstFrameDrawn_) {
        // Without a frame in time, the wait ends all the same.
        QTimer::singleShot(firstFrameWaitMillis, this, &AppServices::windowDrawn);
        auto drawn = qCoro(this, &AppServices::firstFrameDrawn);
        co_await drawn;
    }
    if (!self) {
        co_return;
    }
    seedBundledDefaultVistrelLocally();
    defaultVistrelTaskFinished_ = true;
    emit defaultVistrelTaskDone();
}

QCoro::Task<> AppServices::runUserDataTask()
{
    const QPointer<AppServices> self(this);
    AppLogger::debug(QStringLiteral("AppServices: Waiting for CloudKit availability check..."));
    QCoro::Task<> check = cloud_.waitForInitialCheck();
    co_await check;
    if (!self) {
        co_return;
    }
    if (!cloud_.isAvailable()) {
        AppLogger::warning(QStringLiteral("AppServices: CloudKit not available, skipping user data load"));
        profileManager_->setInterests(toSet(standard_.get(AppSettings::interests())));
        evaluateKnownInterests();
    } else {
        AppLogger::info(QStringLiteral("AppServices: CloudKit available, loading user data..."));
        try {
            QCoro::Task<CloudRecordID> asked = cloud_.userRecordID();
            const CloudRecordID user = co_await asked;
            if (assignFeedbackUserIdentifier_) {
                assignFeedbackUserIdentifier_(user.recordName);
            }
            Analytics::setUserIdentifier(user.recordName);
        } catch (const std::exception& error) {
            AppLogger::warning(QStringLiteral("AppServices: Failed to get iCloud user ID for feedback: ") +
                               description(error));
        }
        if (!self) {
            co_return;
        }
        try {
            QCoro::Task<> load = profileManager_->loadProfile();
            co_await load;
        } catch (const std::exception& error) {
            std::fputs(qPrintable(QStringLiteral("❌ AppServices: Failed to load profile on init: ") +
                                  description(error) + QLatin1Char('\n')),
                       stdout);
            std::fflush(stdout);
        }
        if (!self) {
            co_return;
        }
        QCoro::Task<> removals = processPendingProfileLibraryRemovals();
        co_await removals;
        QCoro::Task<> seed = seedDefaultVistrelInProfile();
        co_await seed;
        QCoro::Task<> interests = syncInterestsIfNeeded();
        co_await interests;
        if (!self) {
            co_return;
        }
        evaluateKnownInterests();
    }
    userDataTaskFinished_ = true;
    emit userDataTaskDone();
}

void AppServices::seedBundledDefaultVistrelLocally()
{
    try {
        BundledDefaultVistrelSeeder(*library_, standard_, bundle_).seed();
    } catch (const std::exception& error) {
        AppLogger::warning(QStringLiteral("Failed to seed bundled default Vistrel locally: ") +
                           localizedDescription(error));
        return;
    }
    startBundledDefaultVistrelIfNeeded();
}

void AppServices::startBundledDefaultVistrelIfNeeded()
{
    if (standard_.get(AppSettings::removedDefaultVistrelIds()).contains(bundledDefaultVistrelID)) {
        return;
    }
    if (hasPlayableCurrentItem()) {
        return;
    }
    const std::optional<PlaylistItem> item = library_->playlistItem(bundledDefaultVistrelID);
    if (!item || !isPlayable(*item)) {
        return;
    }
    // Compare-and-swap: a change the wallpaper client stored meanwhile is kept.
    const PlaylistItem defaultItem = *item;
    playerManager_.updateStoredConfiguration([defaultItem](PlayerConfiguration& configuration) {
        configuration.playbackState = PlaybackState::playing;
        configuration.mode = DisplayMode::mirrored;
        configuration.mirrored.items = {defaultItem};
        configuration.mirrored.index = 0;
        configuration.mirrored.sourcePlaylistId.reset();
        configuration.mirrored.isDisabled = false;
        configuration.mirrored.isShuffled = false;
    });
    AppLogger::info(QStringLiteral("Started bundled default Vistrel in mirrored playback"));
}

bool AppServices::hasPlayableCurrentItem()
{
    const PlayerConfiguration configuration = playerManager_.configuration();
    QList<PlayerQueue> queues{configuration.mirrored};
    queues.append(configuration.individual.values());
    for (const PlayerQueue& queue : queues) {
        if (queue.index >= 0 && queue.index < queue.items.size() && isPlayable(queue.items.at(queue.index))) {
            return true;
        }
    }
    return false;
}

bool AppServices::isPlayable(const PlaylistItem& item)
{
    if (!QFileInfo::exists(item.url.toLocalFile())) {
        return false;
    }
    try {
        if (!library_->fetchVistrel(item.vistrelId)) {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    // Scrambled videos are unscrambled with their checksum.
    return !VideoEncryption::isScrambled(item.appVersion) || !item.checksum.value_or(QString()).isEmpty();
}

QCoro::Task<> AppServices::seedDefaultVistrelInProfile()
{
    if (!cloud_.isAvailable() ||
        standard_.get(AppSettings::removedDefaultVistrelIds()).contains(bundledDefaultVistrelID) ||
        profileManager_->isInLibrary(bundledDefaultVistrelID)) {
        co_return;
    }
    QCoro::Task<bool> lookup = defaultVistrelExistsInCurrentCloudKitEnvironment();
    const bool exists = co_await lookup;
    if (!exists) {
        co_return;
    }
    try {
        QCoro::Task<> added = profileManager_->addToLibrary(bundledDefaultVistrelID);
        co_await added;
        AppLogger::info(QStringLiteral("Ensured default Vistrel exists in CloudKit profile library"));
    } catch (const std::exception& error) {
        AppLogger::warning(QStringLiteral("Failed to seed default Vistrel in CloudKit profile library: ") +
                           localizedDescription(error));
    }
}

QCoro::Task<bool> AppServices::defaultVistrelExistsInCurrentCloudKitEnvironment()
{
    try {
        QCoro::Task<CloudRecord> fetched = cloud_.database().fetch(CloudRecordID{bundledDefaultVistrelID});
        co_await fetched;
        co_return true;
    } catch (const CloudError& error) {
        if (error.code() == int(CloudError::Code::unknownItem)) {
            AppLogger::info(QStringLiteral("Skipping default Vistrel profile seed because record does not "
                                           "exist in this CloudKit environment"));
            co_return false;
        }
        AppLogger::warning(
            QStringLiteral("Skipping default Vistrel profile seed because record lookup failed: ") +
            error.localizedDescription());
    } catch (const std::exception& error) {
        AppLogger::warning(
            QStringLiteral("Skipping default Vistrel profile seed because record lookup failed: ") +
            localizedDescription(error));
    }
    co_return false;
}

QCoro::Task<> AppServices::processPendingProfileLibraryRemovals()
{
    if (!cloud_.isAvailable()) {
        co_return;
    }
    const QSet<QString> pending = standard_.get(AppSettings::pendingProfileLibraryRemovalIds());
    for (const QString& vistrelID : pending) {
        QCoro::Task<> removal = removeVistrelFromProfileLibrary(vistrelID);
        co_await removal;
    }
}

QCoro::Task<> AppServices::removeVistrelFromProfileLibrary(QString vistrelID)
{
    const QString identifier = vistrelID;
    // A pending removal that cannot be stored is logged and shown; the set stays as stored.
    const auto remember = [this, identifier](bool pending) {
        SettingsWrite::attempt(
            QStringLiteral("Failed to store the pending profile library removal of ") + identifier, &alerts_,
            [&] {
                standard_.update(AppSettings::pendingProfileLibraryRemovalIds(), [&](QSet<QString>& ids) {
                    pending ? void(ids.insert(identifier)) : void(ids.remove(identifier));
                });
            });
    };
    if (!cloud_.isAvailable()) {
        remember(true);
        co_return;
    }
    try {
        QCoro::Task<> removed = profileManager_->removeFromLibrary(identifier);
        co_await removed;
        remember(false);
        AppLogger::info(QStringLiteral("Removed Vistrel ") + identifier +
                        QStringLiteral(" from CloudKit profile library"));
    } catch (const std::exception& error) {
        remember(true);
        AppLogger::warning(QStringLiteral("Failed to remove Vistrel ") + identifier +
                           QStringLiteral(" from CloudKit profile library: ") + localizedDescription(error));
    }
}

bool AppServices::saveInterests(const QSet<VistrelInterest>& interests)
{
    // Stored first: a choice that cannot be written is not taken, so the profile keeps what is stored.
    const bool stored = SettingsWrite::attempt(QStringLiteral("Failed to store the interests"), &alerts_, [&] {
        standard_.set(AppSettings::interests(), toStored(interests));
        standard_.set(AppSettings::pendingInterestsSync(), true);
    });
    if (!stored) {
        return false;
    }
    profileManager_->setInterests(interests);
    evaluateOnboarding(interests);
    return true;
}

QCoro::Task<> AppServices::syncInterestsIfNeeded()
{
    const QSet<VistrelInterest> local = toSet(standard_.get(AppSettings::interests()));
    const bool pending = standard_.get(AppSettings::pendingInterestsSync());
    if (pending || !cloud_.isAvailable() || !profileManager_->hasProfile()) {
        profileManager_->setInterests(local);
    }
    if (!cloud_.isAvailable()) {
        co_return;
    }
    if (standard_.get(AppSettings::pendingInterestsSync())) {
        try {
            QCoro::Task<> updated = profileManager_->updateInterests(local);
            co_await updated;
            standard_.set(AppSettings::pendingInterestsSync(), false);
            AppLogger::info(QStringLiteral("Synced interests to CloudKit profile"));
        } catch (const std::exception& error) {
            AppLogger::warning(QStringLiteral("Failed to sync interests to CloudKit profile: ") +
                               localizedDescription(error));
        }
    } else {
        standard_.set(AppSettings::interests(), toStored(profileManager_->interests()));
    }
}

QCoro::Task<> AppServices::checkForNotices(Api api, QString productId, QString appVersion)
{
    const Api backend = api;
    const QString product = productId;
    const QString version = appVersion;
    QCoro::Task<> fetched = NoticeManager::shared().fetchAndShowNotice(backend, product, version);
    co_await fetched;
}
