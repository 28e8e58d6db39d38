#include "AppDelegate.h"

#include "AlertPresenter.h"
#include "AlertUpdateUserDriver.h"
#include "Analytics.h"
#include "AppEditorDialogs.h"
#include "AppLogger.h"
#include "AppNavigationModel.h"
#include "AppServices.h"
#include "Bundle.h"
#include "ClientManager.h"
#include "CloudKitManager.h"
#include "Diagnostics.h"
#include "FeedbackManager.h"
#include "FeedbackManagerConfig.h"
#include "NoticeManager.h"
#include "Router.h"
#include "SharedSettings.h"
#include "SidebarMenuModel.h"
#include "StatusOverlay.h"
#include "Updater.h"
#include "UrlOpener.h"
#include "UserProfileMigration.h"
#include "ViewRegistry.h"
#include "VistrelEditor.h"
#include "VistrelWindowController.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>

namespace {

QString versionDescription()
{
    return Bundle::main().info().versionDescription();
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
        if (feed.isEmpty()) {
            AppLogger::info(QStringLiteral("Software updates are off: this build names no update feed"));
            return;
        }
        Updater::start();
        Updater::shared().setUserDriver(&driver);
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
    NoticeManager::shared().setUpdateCheck(launch_.checkForUpdates);

    services_->installImageProviders(engine_);
    // The remote notice's card, from the product module, over the window's content.
    ViewRegistry::shared()->registerView(
        QStringLiteral("NoticeOverlay"),
        QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Product/Notice/NoticeOverlay.qml")));
    // The status messages of the services (saving, publishing) over everything else.
    ViewRegistry::shared()->registerView(
        QStringLiteral("StatusOverlayView"),
        QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/UI/StatusOverlayView.qml")));
    registerEditorViews();
    sidebar_ = std::make_unique<SidebarMenuModel>(services_->router(), Updater::shared(),
                                                  services_->profileManager(), services_->standard());
    ViewRegistry::shared()->registerView(QStringLiteral("SidebarMenu"),
                                         QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/SidebarMenu.qml")),
                                         {{QStringLiteral("model"), QVariant::fromValue(sidebar_.get())}});
    navigation_ = std::make_unique<AppNavigationModel>(services_->router(), services_->standard(),
                                                       &NoticeManager::shared());
    navigation_->setOnboardingCompletion([this] { services_->completeOnboarding(); });
    windowController_ =
        std::make_unique<VistrelWindowController>(services_->router(), services_->standard(), &engine_);
    VistrelWindow* window = windowController_->window();
    window->setInitialProperties(
        {{QStringLiteral("router"), QVariant::fromValue(&services_->router())},
         {QStringLiteral("menuManager"), QVariant::fromValue(&menus_)},
         {QStringLiteral("windowController"), QVariant::fromValue(windowController_.get())},
         {QStringLiteral("noticeManager"), QVariant::fromValue(&NoticeManager::shared())},
         {QStringLiteral("navigation"), QVariant::fromValue(navigation_.get())},
         {QStringLiteral("statusOverlay"), QVariant::fromValue(&services_->statusOverlay())}});
    AppEditorDialogs::shared().setWindow(window);
    window->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/AppNavigationView.qml")));
    for (const QQmlError& error : window->errors()) {
        AppLogger::error(error.toString());
    }
    connect(window, &QQuickWindow::frameSwapped, services_, &AppServices::windowDrawn,
            Qt::SingleShotConnection);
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
    const QString required =
        QStringLiteral("iCloud is required to browse and download Vistrels from the community platform.");
    const auto withReason = [&](const char* reason) { return required + QStringLiteral("\n\n") + reason; };
    Alert alert;
    alert.messageText = QStringLiteral("iCloud Not Available");
    switch (status) {
    case int(CloudAccountStatus::couldNotDetermine):
        alert.informativeText = withReason("Check your internet connection and try again.");
        break;
    case int(CloudAccountStatus::available):
        alert.informativeText = QStringLiteral("iCloud is available and working properly.");
        break;
    case int(CloudAccountStatus::restricted):
        alert.informativeText = withReason(
            "iCloud access is restricted - check parental controls or device management settings.");
        break;
    case int(CloudAccountStatus::noAccount):
        alert.informativeText = withReason("Please sign in to iCloud in System Preferences.");
        break;
    case int(CloudAccountStatus::temporarilyUnavailable):
        alert.informativeText = withReason("iCloud services are temporarily unavailable - try again later.");
        break;
    default:
        alert.informativeText = required;
    }
    alert.style = Alert::Style::warning;
    alert.buttons = {QStringLiteral("OK"), QStringLiteral("Open System Preferences")};
    return alert;
}

QUrl AppDelegate::accountSettingsUrl()
{
    return QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preferences.AppleIDPrefPane"));
}

QCoro::Task<> AppDelegate::showiCloudAlert(int status)
{
    const QPointer<AppDelegate> self(this);
    QCoro::Task<int> shown = launch_.runAlert(iCloudAlert(status));
    const int chosen = co_await shown;
    // The settings pane has no counterpart here: the opener refuses its scheme and logs it.
    if (self && chosen == 1 && accountSettingsUrl().isValid()) {
        opener_.open(accountSettingsUrl());
    }
}

void AppDelegate::activate()
{
    if (windowController_) {
        VistrelWindow* window = windowController_->window();
        window->show();
        window->raise();
        window->requestActivate();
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
        router.push(*link.route);
        break;
    case DeepLink::Action::fetchVistrel:
        AppLogger::error(
            QStringLiteral("Vistrel %1 cannot be opened: the catalog is not available").arg(link.payload));
        break;
    case DeepLink::Action::showDetail:
        router.showDetail(link.payload);
        break;
    }
    activate();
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
    menus_.setHandler(QStringLiteral("showAbout"), [this] {
        if (helpMenu_) {
            helpMenu_->showAbout(Bundle::main().bundleName().value_or(QStringLiteral("App")),
                                 versionDescription());
        }
    });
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
