#pragma once

#include "Alert.h"
#include "ApplicationPalette.h"
#include "IdleHeapTrimmer.h"
#include "DeepLink.h"
#include "HelpMenuActions.h"
#include "MenuManager.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <functional>
#include <memory>

class AlertUpdateUserDriver;
class AppNavigationModel;
class AppServices;
class LoginItemsSettings;
class Preferences;
class OnboardingFlowModel;
class PublishVistrelSheet;
class Router;
class SidebarMenuModel;
class UrlOpener;
class VistrelWindowController;

// The main application's start-up: the menu bar, then crash reporting, analytics, the services, the
// launch log, software updates, the main window and the launch event, then the cloud account check;
// afterwards it carries out menu actions and links from outside.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // The launch's steps that reach outside the process; tests replace them.
    struct Launch {
        std::function<void()> startCrashReporting;
        std::function<void()> configureAnalytics;
        std::function<AppServices&()> services;
        std::function<void(AlertUpdateUserDriver&)> startUpdates;
        std::function<void()> checkForUpdates;
        std::function<QCoro::Task<int>(Alert)> runAlert;
        // The remote notices of the backend in use.
        std::function<void(AppServices&)> checkForNotices;
        // The feedback board's client for the backend in use, with the user it speaks for.
        std::function<void(AppServices&)> configureFeedback;
        // The view library's discover diagnostics switch behind "Extra Debug Logging".
        HelpMenuActions::DiagnosticsSwitch diagnostics;
        // The developer switch --onboarding: a form of OnboardingManager::flowNamed() shown for this run
        // alone; empty follows the onboarding manager.
        QString onboarding;
        // The app-group suite the pages edit; the shared one unless set.
        Preferences* suite = nullptr;
        // Where the background item is approved; systemd's unless set.
        LoginItemsSettings* loginItems = nullptr;
    };

    // The system's steps; `arguments` are the program's, which choose the backend of the notices.
    static Launch applicationLaunch(const QStringList& arguments);

    explicit AppDelegate(Launch launch, UrlOpener& opener);
    ~AppDelegate() override;

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();

    // Brings the window forward.
    void activate();
    // Each link is carried out in turn; one that cannot be opened is logged and only activates.
    void openUrls(const QStringList& uris);
    void open(const DeepLink& link);
    void createNewVistrel();

    // Waits for the cloud manager's first account check; migrates the profile when the account is
    // usable, else explains in an alert.
    QCoro::Task<> checkiCloudStatus();
    // A vistrel link: the record from the public database, then its detail page.
    QCoro::Task<> openVistrel(const QString& recordName);
    QCoro::Task<> showiCloudAlert(int status);
    static Alert iCloudAlert(int status);

    MenuManager& menuManager() { return menus_; }
    Router& router();
    AppServices& services() const { return *services_; }
    VistrelWindowController* windowController() const { return windowController_.get(); }
    HelpMenuActions* helpMenuActions() const { return helpMenu_.get(); }
    AppNavigationModel* navigation() const { return navigation_.get(); }
    PublishVistrelSheet* publishSheet() const { return publishSheet_.get(); }

signals:
    // The cloud account check of the launch has ended (alert dismissed, or migration started).
    void iCloudCheckFinished();

private:
    void installMenuHandlers();
    // The editor's page and its two views, over the services' one editor.
    void registerEditorViews();
    // The publish form over the window while the router holds a vistrel to publish.
    void registerPublishForm();
    // The onboarding overlay's flow over the onboarding manager, which the window's overlay follows.
    void registerOnboardingFlow();
    // The Settings page over the services, the suite and the shared aerial stores.
    void registerSettingsPage();
    void registerBrowseViews();
    // The Library page, over the services' library, favourites, playlists and players.
    void registerLibraryView();
    void registerPlaylistViews();
    void registerProfilePage();
    void registerDiscoverPage();
    // Sends an editing action (undo, copy, ...) to the item that has the keyboard focus.
    void sendToFocusItem(const char* method);

    Launch launch_;
    UrlOpener& opener_;
    QQmlEngine engine_;
    MenuManager menus_;
    // The style's controls (title, Back, menu bar, sheets) in the appearance's colours.
    ApplicationPalette palette_{Appearance::shared()};
    IdleHeapTrimmer heapTrimmer_;
    AppServices* services_ = nullptr;
    std::unique_ptr<HelpMenuActions> helpMenu_;
    std::unique_ptr<AlertUpdateUserDriver> updateDriver_;
    std::unique_ptr<SidebarMenuModel> sidebar_;
    std::unique_ptr<AppNavigationModel> navigation_;
    std::unique_ptr<OnboardingFlowModel> onboardingFlow_;
    std::unique_ptr<LoginItemsSettings> loginItems_;
    std::unique_ptr<PublishVistrelSheet> publishSheet_;
    std::unique_ptr<VistrelWindowController> windowController_;
    bool extraDebugLoggingShown_ = false;
};
