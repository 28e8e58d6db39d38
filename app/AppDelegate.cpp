#include "AppDelegate.h"

#include "AlertPresenter.h"
#include "Analytics.h"
#include "AppLogger.h"
#include "AppSettings.h"
#include "Bundle.h"
#include "ClientManager.h"
#include "Router.h"
#include "SharedSettings.h"
#include "VistrelWindowController.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>

std::unique_ptr<ClientManager> AppDelegate::systemClientManager()
{
    return std::make_unique<ClientManager>(ClientManager::systemDependencies());
}

AppDelegate::AppDelegate(ClientManagerFactory makeClientManager)
    : makeClientManager_(std::move(makeClientManager))
{
    // The modules compiled into the program.
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationWillFinishLaunching()
{
    menus_.build(Bundle::main().bundleName().value_or(QStringLiteral("App")), false);
    installMenuHandlers();
}

void AppDelegate::applicationDidFinishLaunching()
{
    AnalyticsConfiguration configuration = AnalyticsConfiguration::fromBuild(QStringLiteral("Vistrel"));
    configuration.flushQueueSize = 30;
    configuration.flushIntervalMillis = 30000;
    configuration.logger = [](const QString& message) { AppLogger::debug(message); };
    Analytics::configure(configuration, SharedSettings::suite());
    router_ = std::make_unique<Router>(nullptr);
    clientManager_ = makeClientManager_ ? makeClientManager_() : nullptr;
    AppLogger::info(QStringLiteral("Vistrel ") + Bundle::main().info().versionDescription() +
                    QStringLiteral(" launched."));

    windowController_ =
        std::make_unique<VistrelWindowController>(*router_, AppSettings::defaults(), &engine_);
    VistrelWindow* window = windowController_->window();
    window->setInitialProperties(
        {{QStringLiteral("router"), QVariant::fromValue(router_.get())},
         {QStringLiteral("menuManager"), QVariant::fromValue(&menus_)},
         {QStringLiteral("windowController"), QVariant::fromValue(windowController_.get())}});
    window->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/AppNavigationView.qml")));
    for (const QQmlError& error : window->errors()) {
        AppLogger::error(error.toString());
    }
    windowController_->showWindow();
    if (clientManager_ && clientManager_->missingClientMessage()) {
        QCoro::connect(AlertPresenter::shared()->present(*clientManager_->missingClientMessage()), this,
                       [] {});
    }
    Analytics::track(AnalyticsEvent::appLaunched);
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
    switch (link.action) {
    case DeepLink::Action::activate:
        break;
    case DeepLink::Action::navigate:
        router_->navigate(*link.route);
        break;
    case DeepLink::Action::push:
        router_->push(*link.route);
        break;
    case DeepLink::Action::fetchVistrel:
        AppLogger::error(
            QStringLiteral("Vistrel %1 cannot be opened: the catalog is not available").arg(link.payload));
        break;
    case DeepLink::Action::showDetail:
        router_->showDetail(link.payload);
        break;
    }
    activate();
}

void AppDelegate::createNewVistrel()
{
    router_->navigate(BrowserRoute::editor());
}

void AppDelegate::installMenuHandlers()
{
    const auto window = [this]() -> VistrelWindow* {
        return windowController_ ? windowController_->window() : nullptr;
    };
    menus_.setHandler(QStringLiteral("createNewVistrel"), [this] { createNewVistrel(); });
    menus_.setHandler(QStringLiteral("reportProblem"),
                      [this] { router_->navigate(BrowserRoute::feedback()); });
    menus_.setHandler(QStringLiteral("visitWebsite"), [] {
        const QUrl website(QStringLiteral(VISTREL_WEBSITE_URL));
        if (website.isValid() && website.scheme() == QLatin1String("https")) {
            QDesktopServices::openUrl(website);
        }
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
