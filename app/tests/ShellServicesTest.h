#pragma once

#include "AlertPresenter.h"
#include "AnalyticsRecordingTest.h"
#include "AppDelegate.h"
#include "AppServices.h"
#include "AppSettings.h"
#include "AwaitTask.h"
#include "CloudKitManager.h"
#include "EventWait.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "ScriptedCloudContainer.h"
#include "ServicesTest.h"
#include "UrlOpener.h"
#include "UserProfileMigration.h"

#include <memory>

// The application's services over a data root in the test's folder, a scripted cloud container signed
// in as "_alice", the main bundle as built, and a player manager over the test's suite. Alerts are
// recorded and answered with `alertAnswer`; pages opened are recorded.
class ShellServicesTest : public AnalyticsRecordingTest {
protected:
    ShellServicesTest()
        : cloud_(ScriptedCloudContainer::factory(path(QStringLiteral("cloud")), container_),
                 ScriptedCloudContainer::noWait())
    {
        cloud_.container();
        container_->signIn(QStringLiteral("_alice"));
        AppSettings::registerDefaults(standard_);
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            const std::lock_guard lock(linesMutex_);
            lines_.append(entry.line);
        });
    }
    ~ShellServicesTest() override
    {
        if (services_) {
            processEventsUntil(
                [&] { return services_->defaultVistrelTaskFinished() && services_->userDataTaskFinished(); });
        }
        delegate_.reset();
        services_.reset();
        AppLogger::setSink({});
    }

    AppServices::Dependencies dependencies()
    {
        AppServices::Dependencies made;
        made.storage = DataStore::StorageOption::custom(makeFolder(QStringLiteral("data")));
        made.bundle = Bundle(QStringLiteral(VISTREL_MAIN_BUNDLE));
        made.cloud = &cloud_;
        made.migration = &migration_;
        made.standard = &standard_;
        made.playerManager = &players_;
        made.alerts = &alerts_;
        made.startsCatalogSynchronization = false;
        return made;
    }

    AppServices& services()
    {
        if (!services_) {
            services_ = std::make_unique<AppServices>(dependencies());
        }
        return *services_;
    }

    // Waits for both start-up tasks, which copy and read files off the main thread: slow on a loaded
    // machine.
    void awaitStartUp()
    {
        ASSERT_TRUE(processEventsUntil(
            [&] { return services().defaultVistrelTaskFinished() && services().userDataTaskFinished(); },
            60000))
            << "default vistrel task finished: " << services().defaultVistrelTaskFinished()
            << ", user data task finished: " << services().userDataTaskFinished();
    }

    // A delegate whose launch touches nothing outside the test.
    AppDelegate& delegate()
    {
        if (!delegate_) {
            AppDelegate::Launch launch;
            launch.startCrashReporting = [] {};
            launch.configureAnalytics = [] {};
            launch.services = [this]() -> AppServices& { return services(); };
            launch.startUpdates = [](AlertUpdateUserDriver&) {};
            launch.checkForUpdates = [this] { ++updateChecks_; };
            launch.runAlert = [this](Alert alert) { return runAlert(std::move(alert)); };
            launch.checkForNotices = [](AppServices&) {};
            launch.diagnostics = {[this] { return diagnosticsSwitch_; },
                                  [this](bool enabled) { diagnosticsSwitch_ = enabled; }};
            launch.onboarding = onboardingForm_;
            launch.suite = &suite_;
            delegate_ = std::make_unique<AppDelegate>(std::move(launch), opener_);
        }
        return *delegate_;
    }

    QCoro::Task<int> runAlert(Alert alert)
    {
        const Alert shown = alert;
        shownAlerts_.append(shown);
        if (presentsAlerts_) {
            QCoro::Task<int> presented = AlertPresenter::shared()->run(shown);
            const int chosen = co_await presented;
            co_return chosen;
        }
        co_return alertAnswer_;
    }

    QStringList logLines(const QString& containing = {})
    {
        const std::lock_guard lock(linesMutex_);
        return containing.isEmpty() ? lines_ : lines_.filter(containing);
    }

    ScriptedCloudContainer* container_ = nullptr;
    CloudKitManager cloud_;
    Preferences standard_{AppSettings::domainName()};
    UserProfileMigration migration_{cloud_, standard_};
    ManualScreenProvider screens_;
    PlayerManager players_{suite_, screens_};
    RecordingUserAlerts alerts_;
    QList<QUrl> opened_;
    // Whether a browser takes the pages opened.
    bool browserOpens_ = true;
    UrlOpener opener_{[this](const QUrl& url) {
                          opened_.append(url);
                          return browserOpens_;
                      },
                      [this](Alert alert) { return runAlert(std::move(alert)); },
                      [this](const QString& text) { copied_.append(text); }};
    QStringList copied_;
    QList<Alert> shownAlerts_;
    int alertAnswer_ = 0;
    // Alerts go to the window's alert host instead of being answered with alertAnswer_.
    bool presentsAlerts_ = false;
    int updateChecks_ = 0;
    bool diagnosticsSwitch_ = false;
    // The window tests see no onboarding overlay unless they ask for one ("" follows the manager).
    QString onboardingForm_ = QStringLiteral("none");
    std::unique_ptr<AppServices> services_;
    std::unique_ptr<AppDelegate> delegate_;

private:
    std::mutex linesMutex_;
    QStringList lines_;
};
