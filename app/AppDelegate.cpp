#include "AppDelegate.h"

#include "AppBrowseEnvironment.h"

#include "AboutWindowController.h"
#include "AlertPresenter.h"
#include "AlertUpdateUserDriver.h"
#include "Analytics.h"
#include "AppEditorDialogs.h"
#include "AppLogger.h"
#include "AerialEnvironment.h"
#include "AppNavigationModel.h"
#include "UserAlerts.h"
#include "AppServices.h"
#include "AppSettings.h"
#include "BrowserRoute.h"
#include "Bundle.h"
#include "AppSettings.h"
#include "CatalogManager.h"
#include "ClientManager.h"
#include "Clock.h"
#include "CloudKitManager.h"
#include "DataStore.h"
#include "Diagnostics.h"
#include "DiscoverViewModel.h"
#include "FeedbackBoardModel.h"
#include "FeedbackManager.h"
#include "FeedbackManagerConfig.h"
#include "HUDEnvironment.h"
#include "LibraryServices.h"
#include "Library.h"
#include "NoticeManager.h"
#include "OnboardingFlowModel.h"
#include "OnboardingManager.h"
#include "PreviewManager.h"
#include "ProfileManager.h"
#include "SettingsEnvironment.h"
#include "SettingsViewModel.h"
#include "SettingsWrite.h"
#include "SystemdLoginItemsSettings.h"
#include "PublishVistrelSheet.h"
#include "PlaylistServices.h"
#include "Router.h"
#include "SharedSettings.h"
#include "SidebarMenuModel.h"
#include "StatusOverlay.h"
#include "Updater.h"
#include "UrlOpener.h"
#include "ProfilePages.h"
#include "UserProfileMigration.h"
#include "ViewRegistry.h"
#include "VistrelDetailSequence.h"
#include "VistrelEditor.h"
#include "VistrelWindowController.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <xcb/xcb.h>

namespace {

QString versionDescription()
{
    return Bundle::main().info().versionDescription();
}

QCoro::Task<VistrelRecord> fetchVistrelRecord(const QString& recordName)
{
    const CloudRecordID recordID{recordName};
    QCoro::Task<CloudRecord> fetch = AppServices::shared().cloud().database().fetch(recordID);
    const CloudRecord record = co_await fetch;
    co_return VistrelRecord(record);
}

// The shell's view of a cloud record's looping preview clip, for the pages that cannot import the shell.
QUrl cloudPreviewPlayerView()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/PreviewPlayer.qml"));
}

// The shell's download button of a catalog vistrel, for the same pages.
QUrl downloadButtonView()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/DownloadVistrelButton.qml"));
}

// The display's alert sound; nothing where the session is not an X11 one.
void beep()
{
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_bell(x11->connection(), 0);
        xcb_flush(x11->connection());
    }
}

} // namespace

AppDelegate::Launch AppDelegate::applicationLaunch(const QStringList& arguments)
{
    Launch launch;
    launch.startCrashReporting = [] {
        Diagnostics::start(QStringLiteral(VISTREL_CRASH_REPORTING_DSN), false, SharedSettings::suite());
    };
    launch.configureAnalytics = [] {
        AnalyticsConfiguration configuration = AnalyticsConfiguration::fromBuild(QStringLiteral("Vistrel"));
        configuration.flushQueueSize = 30;
        configuration.flushIntervalMillis = 30000;
        configuration.logger = [](const QString& message) { AppLogger::debug(message); };
        Analytics::configure(configuration, SharedSettings::suite());
    };
    launch.services = []() -> AppServices& { return AppServices::shared(); };
    launch.startUpdates = [](AlertUpdateUserDriver& driver) {
        const QString feed =
            Bundle::main().infoDictionary().value_or(QVariantMap()).value(Updater::feedUrlInfoKey).toString();
        // Even with updates off, a check asked for from the menu says why nothing happens.
        Updater::shared().setUserDriver(&driver);
        if (feed.isEmpty()) {
            AppLogger::info(QStringLiteral("Software updates are off: this build names no update feed"));
            return;
        }
        Updater::start();
    };
    launch.checkForUpdates = [] { Updater::shared().checkForUpdates(); };
    launch.runAlert = [](Alert alert) { return AlertPresenter::shared()->run(std::move(alert)); };
    launch.configureFeedback = [arguments](AppServices& services) {
        services.setFeedbackUserIdentifier(
            [](const QString& recordName) { FeedbackManager::shared().setUserId(recordName); });
        const FeedbackManagerConfig::AttachmentProvider diagnostics = [&services] {
            return services.makeDiagnosticsAttachment();
        };
        FeedbackManager::shared().configure(
            FeedbackManagerConfig::application(apiFromArguments(arguments), {diagnostics}));
    };
    launch.checkForNotices = [arguments](AppServices& services) {
        services.checkForNotices(apiFromArguments(arguments), QStringLiteral("vistrel"),
                                 Bundle::main().info().version.value_or(QString()));
    };
    return launch;
}

AppDelegate::AppDelegate(Launch launch, UrlOpener& opener) : launch_(std::move(launch)), opener_(opener)
{
    // The modules compiled into the program.
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

AppDelegate::~AppDelegate() = default;

Router& AppDelegate::router()
{
    return services_->router();
}

void AppDelegate::applicationWillFinishLaunching()
{
    extraDebugLoggingShown_ = launch_.diagnostics.isEnabled && launch_.diagnostics.isEnabled();
    menus_.build(Bundle::main().bundleName().value_or(QStringLiteral("App")), extraDebugLoggingShown_);
    installMenuHandlers();
}

void AppDelegate::applicationDidFinishLaunching()
{
    launch_.startCrashReporting();
    launch_.configureAnalytics();
    services_ = &launch_.services();
    AppLogger::info(QStringLiteral("Vistrel ") + versionDescription() + QStringLiteral(" launched."));

    updateDriver_ = std::make_unique<AlertUpdateUserDriver>(
        Bundle::main().info().version.value_or(QStringLiteral("-")), launch_.runAlert);
    launch_.startUpdates(*updateDriver_);
    helpMenu_ = std::make_unique<HelpMenuActions>(services_->router(), opener_, launch_.runAlert,
                                                  launch_.checkForUpdates, launch_.diagnostics);
    opener_.setLinkHandler([this](const QUrl& url) { openUrls({url.toString()}); });
    NoticeManager::shared().setUrlOpener([this](const QUrl& url) { opener_.open(url); });
    FeedbackBoardModel::setUrlOpener([this](const QUrl& url) { opener_.open(url); });
    // A build without updates shows no notice asking for them.
    NoticeManager::shared().setUpdateCheck(Updater::shared().canCheckForUpdates() ? launch_.checkForUpdates
                                                                                  : std::function<void()>());

    services_->installImageProviders(engine_);
    // The remote notice's card, from the product module, over the window's content.
    ViewRegistry::shared()->registerView(
        QStringLiteral("NoticeOverlay"),
        QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Product/Notice/NoticeOverlay.qml")));
    // The glow behind the whole window.
    ViewRegistry::shared()->registerView(
        QStringLiteral("AuroraBackground"),
        QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/UI/AuroraBackgroundView.qml")));
    // The status messages of the services (saving, publishing) over everything else.
    ViewRegistry::shared()->registerView(
        QStringLiteral("StatusOverlayView"),
        QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/UI/StatusOverlayView.qml")));
    registerEditorViews();
    // The player bar along the bottom, over the shell's player and playlist managers.
    HUDEnvironment::set(&services_->playerManager(), services_->playlistManager());
    ViewRegistry::shared()->registerView(QStringLiteral("HUDBar"),
                                         QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Views/HUDBar.qml")));
    registerBrowseViews();
    registerLibraryView();
    registerPlaylistViews();
    registerProfilePage();
    registerDiscoverPage();
    // Both detail routes make the one detail page.
    ViewRegistry::shared()->registerView(
        QStringLiteral("page:") + BrowserRoute::vistrelDetail(VistrelRecord(QString())).name(),
        QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/VistrelDetailView.qml")),
        {{QStringLiteral("services"), QVariant::fromValue(services_)}});
    sidebar_ = std::make_unique<SidebarMenuModel>(services_->router(), Updater::shared(),
                                                  services_->profileManager(), services_->standard());
    ViewRegistry::shared()->registerView(QStringLiteral("SidebarMenu"),
                                         QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/SidebarMenu.qml")),
                                         {{QStringLiteral("model"), QVariant::fromValue(sidebar_.get())}});
    navigation_ = std::make_unique<AppNavigationModel>(services_->router(), services_->standard(),
                                                       &NoticeManager::shared());
    // A sidebar choice that could not be written is shown, as the services' own failed writes are.
    connect(navigation_.get(), &AppNavigationModel::storeFailed, this,
            [this](const QString& description) { services_->alerts().showError(description); });
    registerPublishForm();
    navigation_->setOnboardingCompletion([this] { services_->completeOnboarding(); });
    registerOnboardingFlow();
    registerSettingsPage();
    windowController_ =
        std::make_unique<VistrelWindowController>(services_->router(), services_->standard(), &engine_);
    VistrelWindow* window = windowController_->window();
    window->setInitialProperties(
        {{QStringLiteral("router"), QVariant::fromValue(&services_->router())},
         {QStringLiteral("menuManager"), QVariant::fromValue(&menus_)},
         {QStringLiteral("windowController"), QVariant::fromValue(windowController_.get())},
         {QStringLiteral("noticeManager"), QVariant::fromValue(&NoticeManager::shared())},
         {QStringLiteral("navigation"), QVariant::fromValue(navigation_.get())},
         {QStringLiteral("statusOverlay"), QVariant::fromValue(&services_->statusOverlay())},
         {QStringLiteral("publishSheet"), QVariant::fromValue(publishSheet_.get())}});
    AppEditorDialogs::shared().setWindow(window);
    window->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/AppNavigationView.qml")));
    for (const QQmlError& error : window->errors()) {
        AppLogger::error(error.toString());
    }
    connect(window, &QQuickWindow::frameSwapped, services_, &AppServices::windowDrawn,
            Qt::SingleShotConnection);
    connect(window, &QQuickWindow::frameSwapped, &heapTrimmer_, &IdleHeapTrimmer::activity);
    windowController_->showWindow();
    if (ClientManager* clients = services_->clientManager(); clients && clients->missingClientMessage()) {
        launch_.runAlert(Alert{Alert::Style::warning, *clients->missingClientMessage(), {}, {"OK"}});
    }
    if (launch_.configureFeedback) {
        launch_.configureFeedback(*services_);
    }
    Analytics::track(AnalyticsEvent::appLaunched);
    launch_.checkForNotices(*services_);
    checkiCloudStatus();
}

void AppDelegate::registerEditorViews()
{
    VistrelEditor& editor = services_->vistrelEditor();
    // The services own the editor; the views only borrow it.
    QQmlEngine::setObjectOwnership(&editor, QQmlEngine::CppOwnership);
    ViewRegistry& registry = *ViewRegistry::shared();
    registry.registerView(QStringLiteral("EditorAssetView"),
                          QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Editor/EditorAssetView.qml")));
    registry.registerView(QStringLiteral("EditorInspectorView"),
                          QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Editor/EditorInspectorView.qml")));
    registry.registerView(QStringLiteral("page:") + BrowserRoute::editor().name(),
                          QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/EditorView.qml")),
                          {{QStringLiteral("vistrelEditor"), QVariant::fromValue(&editor)}});
}

void AppDelegate::registerOnboardingFlow()
{
    OnboardingManager& manager = services_->onboardingManager();
    if (std::optional<OnboardingManager::Flow> forced; OnboardingManager::flowNamed(launch_.onboarding, forced)) {
        manager.force(forced);
    }
    onboardingFlow_ = std::make_unique<OnboardingFlowModel>(manager, services_->profileManager(), services_->bundle());
    ViewRegistry::shared()->registerView(
        QStringLiteral("VistrelOnboardingFlow"),
        QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/VistrelOnboardingFlow.qml")),
        {{QStringLiteral("flowModel"), QVariant::fromValue<QObject*>(onboardingFlow_.get())}});
    AppNavigationModel* navigation = navigation_.get();
    navigation->setShowOnboarding(manager.showOnboarding());
    connect(&manager, &OnboardingManager::showOnboardingChanged, navigation,
            [navigation, &manager] { navigation->setShowOnboarding(manager.showOnboarding()); });
}

void AppDelegate::registerSettingsPage()
{
    if (!launch_.loginItems) {
        loginItems_ = std::make_unique<SystemdLoginItemsSettings>(
            SystemdDaemonService::daemon(QStringLiteral("com.norvane.VistrelDaemon.plist")));
    }
    SettingsEnvironment::set({.services = services_,
                              .alerts = &services_->alerts(),
                              .suite = launch_.suite ? launch_.suite : &SharedSettings::suite(),
                              .clock = &Clock::system(),
                              .loginItems = launch_.loginItems ? launch_.loginItems : loginItems_.get(),
                              .aerialManager = SettingsViewModel::sharedAerialManagers(),
                              .systemMajorVersion = AerialEnvironment::emulatedSystemMajorVersion()});
    ViewRegistry::shared()->registerView(QStringLiteral("page:") + BrowserRoute::settings().name(),
                                         QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/SettingsView.qml")));
}

void AppDelegate::registerPublishForm()
{
    Router& router = services_->router();
    publishSheet_ = std::make_unique<PublishVistrelSheet>(services_->publishController(),
                                                          [&router] { router.setPublishVistrel({}); });
    connect(&router, &Router::publishVistrelChanged, publishSheet_.get(),
            [this, &router] { publishSheet_->present(router.publishVistrel()); });
    publishSheet_->present(router.publishVistrel());
    ViewRegistry::shared()->registerView(
        QStringLiteral("PublishVistrelView"),
        QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Views/PublishVistrelView.qml")));
}

void AppDelegate::registerBrowseViews()
{
    // One environment serves every route that lists the catalog; the services own it.
    auto* environment = new AppBrowseEnvironment(*services_, services_);
    environment->setPreviewPlayer(cloudPreviewPlayerView(), &services_->previewManager());
    QQmlEngine::setObjectOwnership(environment, QQmlEngine::CppOwnership);
    for (const BrowserRoute& route :
         {BrowserRoute::browse(), BrowserRoute::newest(), BrowserRoute::search({}),
          BrowserRoute::browseCategory({}), BrowserRoute::browseSectionQuery(BrowseSectionQuery())}) {
        ViewRegistry::shared()->registerView(
            QStringLiteral("page:") + route.name(),
            QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Views/BrowseView.qml")),
            {{QStringLiteral("environment"), QVariant::fromValue(environment)}});
    }
}

void AppDelegate::registerLibraryView()
{
    AppServices& services = *services_;
    Router& router = services.router();
    Preferences& standard = services.standard();
    LibraryServices library;
    library.library = &services.library();
    library.profileManager = &services.profileManager();
    library.cloud = &services.cloud();
    library.catalogManager = &services.catalogManager();
    library.playlistManager = services.playlistManager();
    library.playerManager = &services.playerManager();
    library.alerts = &services.alerts();
    library.storedSection = [&standard] { return standard.get(AppSettings::librarySelectedSection()); };
    UserAlerts* alerts = &services.alerts();
    library.storeSection = [&standard, alerts](LibrarySection section) {
        return SettingsWrite::attempt(QStringLiteral("Library: failed to store the section"), alerts,
                                      [&] { standard.set(AppSettings::librarySelectedSection(), section); });
    };
    library.storedSelectedItemIds = [&standard] {
        return standard.get(AppSettings::librarySelectedItemIdsBySection());
    };
    library.storeSelectedItemIds = [&standard, alerts](const QHash<QString, QString>& ids) {
        return SettingsWrite::attempt(QStringLiteral("Library: failed to store the selection"), alerts, [&] {
            standard.set(AppSettings::librarySelectedItemIdsBySection(), ids);
        });
    };
    library.showBrowse = [&router] { router.navigate(BrowserRoute::browse()); };
    library.inspectorWidth = [&router] { return router.inspectorWidth(); };
    library.setInspectorWidth = [&router](double width) { router.setInspectorWidth(width); };
    library.currentRouteId = [&router] { return router.currentBaseRoute().id(); };
    library.showSearch = [&router](const QString& tag) { router.push(BrowserRoute::search(tag)); };
    library.showUserProfile = [&router](const QString& user) { router.push(BrowserRoute::userProfile(user)); };
    library.showPlaylist = [&router](const QUuid& playlist) { router.push(BrowserRoute::playlistDetail(playlist)); };
    library.publish = [&router](const QString& vistrelId) { router.setPublishVistrel(vistrelId); };
    library.removeFromProfileLibrary = [&services](const QString& vistrelId) {
        return services.removeVistrelFromProfileLibrary(vistrelId);
    };
    library.beep = beep;
    library.cloudPreviewPlayer = cloudPreviewPlayerView();
    library.downloadButton = downloadButtonView();
    library.downloadServices = &services;
    library.favoriteButton = QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/FavoriteButton.qml"));
    LibraryServices::install(std::move(library));
    ViewRegistry::shared()->registerView(QStringLiteral("page:") + BrowserRoute::library().name(),
                                         QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Views/LibraryView.qml")));
}

void AppDelegate::registerPlaylistViews()
{
    PlaylistServices& playlists = PlaylistServices::shared();
    playlists.playlistManager = services_->playlistManager();
    playlists.playerManager = &services_->playerManager();
    playlists.profileManager = &services_->profileManager();
    Router& router = services_->router();
    playlists.openPlaylist = [&router](const QUuid& id) { router.push(BrowserRoute::playlistDetail(id)); };
    playlists.leavePage = [&router] { router.pop(); };
    ViewRegistry& registry = *ViewRegistry::shared();
    const auto page = [&registry](const BrowserRoute& route, const char* file) {
        registry.registerView(QStringLiteral("page:") + route.name(),
                              QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Views/") + QLatin1String(file)));
    };
    page(BrowserRoute::playlists(), "PlaylistsView.qml");
    page(BrowserRoute::playlistDetail({}), "PlaylistDetailView.qml");
    page(BrowserRoute::feedback(), "FeedbackView.qml");
}

void AppDelegate::registerProfilePage()
{
    AppServices& services = *services_;
    Preferences& standard = services.standard();
    Router& router = services.router();
    ProfilePages::install(UserProfileViewModel::Services{
        services.profileManager(), services.cloud().database(), services.submissionService(), standard,
        StatsPeriodCache::shared(), ProfileLoader::defaultAvatarFolder(),
        [&standard](qint64 points) {
            // A copy of the cloud's count: one that cannot be written is logged and taken again next time.
            SettingsWrite::attempt(QStringLiteral("Profile: failed to store the points"), nullptr,
                                   [&] { standard.set(AppSettings::profilePoints(), points); });
        },
        [&cloud = services.cloud()] { return cloud.waitForInitialCheck(); },
        [&router](const VistrelRecord& vistrel) { router.push(BrowserRoute::vistrelDetail(vistrel)); }});
    ViewRegistry::shared()->registerView(QStringLiteral("page:") + BrowserRoute::userProfile({}).name(),
                                         QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Views/UserProfileView.qml")));
}

void AppDelegate::registerDiscoverPage()
{
    AppServices& services = *services_;
    DiscoverViewModel::Environment environment;
    environment.context = &services.library().dataStore().context();
    environment.catalogManager = &services.catalogManager();
    environment.profileManager = &services.profileManager();
    environment.blockedTags = [&services] {
        QSet<QString> blocked;
        if (services.standard().get(AppSettings::enableTagBlocking())) {
            for (const QString& tag : services.standard().get(AppSettings::blockedTags())) {
                blocked.insert(tag.toLower());
            }
        }
        return blocked;
    };
    // Shelf routes come from the cloud: only the router's own parser turns them into pages.
    environment.showDetail = [&services](const QString& route) { services.router().showDetail(route); };
    environment.openDetail = [&services](const VistrelRecord& vistrel) {
        services.router().push(BrowserRoute::vistrelDetail(vistrel));
    };
    environment.openDetailSequence = [&services](const QList<VistrelRecord>& vistrels,
                                                 const QString& selectedVistrelID) {
        services.router().push(
            BrowserRoute::vistrelDetailSequence(VistrelDetailSequence(vistrels, selectedVistrelID)));
    };
    environment.openSearch = [&services](const QString& text) {
        services.router().push(BrowserRoute::search(text));
    };
    environment.fetchRecord = fetchVistrelRecord;
    environment.previewPlayer = cloudPreviewPlayerView();
    environment.previews = &services.previewManager();
    environment.downloadButton = downloadButtonView();
    environment.services = &services;
    DiscoverViewModel::setSharedEnvironment(environment);
    ViewRegistry::shared()->registerView(QStringLiteral("page:") + BrowserRoute::discover().name(),
                                         QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Views/DiscoverView.qml")));
}

QCoro::Task<> AppDelegate::checkiCloudStatus()
{
    const QPointer<AppDelegate> self(this);
    CloudKitManager& cloud = services_->cloud();
    QCoro::Task<> check = cloud.waitForInitialCheck();
    co_await check;
    if (!self) {
        co_return;
    }
    if (cloud.isAvailable()) {
        try {
            QCoro::Task<> migrated = services_->migration().migrateIfNeeded();
            co_await migrated;
        } catch (const std::exception& error) {
            AppLogger::warning(QStringLiteral("⚠️ UserProfile migration failed (non-fatal): ") +
                               AlertPresenter::message(error));
        }
    } else {
        QCoro::Task<> alert = showiCloudAlert(int(cloud.accountStatus()));
        co_await alert;
    }
    if (self) {
        emit iCloudCheckFinished();
    }
}

Alert AppDelegate::iCloudAlert(int status)
{
    const QString required = QStringLiteral(
        "The Vistrel cloud account is required to browse and download Vistrels from the community platform.");
    const auto withReason = [&](const char* reason) { return required + QStringLiteral("\n\n") + reason; };
    Alert alert;
    alert.messageText = QStringLiteral("Cloud Account Not Available");
    switch (status) {
    case int(CloudAccountStatus::couldNotDetermine):
        alert.informativeText = withReason("Check your internet connection and try again.");
        break;
    case int(CloudAccountStatus::available):
        alert.informativeText =
            QStringLiteral("The Vistrel cloud account is available and working properly.");
        break;
    case int(CloudAccountStatus::restricted):
        alert.informativeText = withReason(
            "Access to the Vistrel cloud account is restricted on your computer - ask whoever manages it.");
        break;
    case int(CloudAccountStatus::noAccount):
        alert.informativeText = withReason("No Vistrel cloud account is signed in on your computer.");
        break;
    case int(CloudAccountStatus::temporarilyUnavailable):
        alert.informativeText =
            withReason("The Vistrel cloud services are temporarily unavailable - try again later.");
        break;
    default:
        alert.informativeText = required;
    }
    alert.style = Alert::Style::warning;
    // There is no account settings page to open here, so the alert only explains.
    alert.buttons = {QStringLiteral("OK")};
    return alert;
}

QCoro::Task<> AppDelegate::showiCloudAlert(int status)
{
    QCoro::Task<int> shown = launch_.runAlert(iCloudAlert(status));
    co_await shown;
}

void AppDelegate::activate()
{
    if (windowController_) {
        windowController_->bringForward();
    }
}

void AppDelegate::openUrls(const QStringList& uris)
{
    for (const QString& uri : uris) {
        try {
            open(DeepLink::fromUrl(uri));
        } catch (const Error& error) {
            AppLogger::error(error.localizedDescription());
        }
    }
    activate();
}

void AppDelegate::open(const DeepLink& link)
{
    Router& router = services_->router();
    switch (link.action) {
    case DeepLink::Action::activate:
        break;
    case DeepLink::Action::navigate:
        router.navigate(*link.route);
        break;
    case DeepLink::Action::push:
        router.show(*link.route);
        break;
    case DeepLink::Action::fetchVistrel:
        openVistrel(link.payload);
        break;
    case DeepLink::Action::showDetail:
        router.showDetail(link.payload);
        break;
    }
    activate();
}

QCoro::Task<> AppDelegate::openVistrel(const QString& recordName)
{
    const QPointer<AppDelegate> self(this);
    const QString name = recordName;
    try {
        QCoro::Task<VistrelRecord> fetching = fetchVistrelRecord(name);
        const VistrelRecord vistrel = co_await fetching;
        if (self) {
            self->services_->router().show(BrowserRoute::vistrelDetail(vistrel));
        }
    } catch (const std::exception& error) {
        AppLogger::error(QStringLiteral("Vistrel %1 cannot be opened: ").arg(name) + AlertPresenter::message(error));
        // The link still lands on the detail page, which says that the vistrel cannot be shown.
        if (self) {
            self->services_->router().show(
                BrowserRoute::vistrelDetailSequence(VistrelDetailSequence({}, name)));
        }
    }
}

void AppDelegate::createNewVistrel()
{
    if (!services_) {
        services_ = &launch_.services();
    }
    services_->router().navigate(BrowserRoute::editor());
}

void AppDelegate::installMenuHandlers()
{
    const auto window = [this]() -> VistrelWindow* {
        return windowController_ ? windowController_->window() : nullptr;
    };
    menus_.setHandler(QStringLiteral("createNewVistrel"), [this] { createNewVistrel(); });
    AboutWindowController::shared().setUrlOpener([this](const QUrl& url) { opener_.open(url); });
    menus_.setHandler(QStringLiteral("showAbout"), [] { AboutWindowController::shared().showAbout(); });
    menus_.setHandler(QStringLiteral("checkForUpdates"), [this] {
        if (helpMenu_) {
            helpMenu_->checkForUpdates();
        }
    });
    menus_.setHandler(QStringLiteral("reportProblem"), [this] {
        if (helpMenu_) {
            helpMenu_->reportProblem();
        }
    });
    menus_.setHandler(QStringLiteral("visitWebsite"), [this] {
        if (helpMenu_) {
            helpMenu_->visitWebsite();
        }
    });
    menus_.setHandler(QStringLiteral("toggleExtraDebugLogging"), [this] {
        if (!helpMenu_) {
            return;
        }
        const QPointer<AppDelegate> self(this);
        QCoro::connect(helpMenu_->toggleExtraDebugLogging(extraDebugLoggingShown_), this, [self](bool shown) {
            if (self) {
                self->extraDebugLoggingShown_ = shown;
            }
        });
    });
    menus_.setHandler(QStringLiteral("terminate"), [] { QCoreApplication::quit(); });
    const auto minimise = [window] {
        if (VistrelWindow* shown = window()) {
            shown->showMinimized();
        }
    };
    menus_.setHandler(QStringLiteral("hide"), minimise);
    menus_.setHandler(QStringLiteral("performMiniaturize"), minimise);
    menus_.setHandler(QStringLiteral("performZoom"), [window] {
        if (VistrelWindow* shown = window()) {
            shown->visibility() == QWindow::Maximized ? shown->showNormal() : shown->showMaximized();
        }
    });
    menus_.setHandler(QStringLiteral("toggleFullScreen"), [window] {
        if (VistrelWindow* shown = window()) {
            shown->visibility() == QWindow::FullScreen ? shown->showNormal() : shown->showFullScreen();
        }
    });
    menus_.setHandler(QStringLiteral("performClose"), [window] {
        if (VistrelWindow* shown = window()) {
            shown->close();
        }
    });
    for (const char* method : {"undo", "redo", "cut", "copy", "paste", "selectAll"}) {
        menus_.setHandler(QString::fromLatin1(method), [this, method] { sendToFocusItem(method); });
    }
}

void AppDelegate::sendToFocusItem(const char* method)
{
    QQuickItem* item = windowController_ ? windowController_->window()->activeFocusItem() : nullptr;
    if (item && item->metaObject()->indexOfMethod(QByteArray(method) + "()") >= 0) {
        QMetaObject::invokeMethod(item, method);
    }
}
