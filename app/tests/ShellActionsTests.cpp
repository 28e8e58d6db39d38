#include "AlertUpdateUserDriver.h"
#include "AppDelegate.h"
#include "AwaitTask.h"
#include "CloudAccountStatus.h"
#include "EventWait.h"
#include "HelpMenuActions.h"
#include "Router.h"
#include "Updater.h"
#include "UrlOpener.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Opened {
    QList<QUrl> browser;
    QList<QUrl> links;
};

} // namespace

TEST(UrlOpenerTest, OnlyWebPagesAndOwnLinksGoAnywhere)
{
    Opened opened;
    UrlOpener opener([&](const QUrl& url) {
        opened.browser.append(url);
        return true;
    });
    opener.setLinkHandler([&](const QUrl& url) { opened.links.append(url); });
    struct Case {
        const char* url;
        bool browser;
        bool link;
    };
    for (const Case& test :
         {Case{"https://www.norvane.com/vistrel", true, false}, Case{"http://example.org/page", true, false},
          Case{"vistrel://route/library", false, true},
          Case{"x-apple.systempreferences:com.apple.preferences.AppleIDPrefPane", false, false},
          Case{"file:///etc/passwd", false, false}, Case{"https:///no-host", false, false},
          Case{"javascript:alert(1)", false, false}}) {
        SCOPED_TRACE(test.url);
        opened = {};
        EXPECT_EQ(opener.open(QUrl(QString::fromUtf8(test.url))), test.browser || test.link);
        EXPECT_EQ(opened.browser.size(), test.browser ? 1 : 0);
        EXPECT_EQ(opened.links.size(), test.link ? 1 : 0);
    }
}

TEST(UrlOpenerTest, OnlyAnExistingFolderIsShown)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("info.txt"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    QList<QUrl> shown;
    UrlOpener opener([&](const QUrl& url) {
        shown.append(url);
        return true;
    });
    EXPECT_FALSE(opener.showFolder(file));
    EXPECT_FALSE(opener.showFolder(folder.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(opener.showFolder(folder.path()));
    EXPECT_EQ(shown, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
}

TEST(UrlOpenerTest, APageNoBrowserTakesIsExplainedWithItsLinkToCopy)
{
    const QUrl page(QStringLiteral("https://example.org/vistrel/guide"));
    struct Case {
        int button;
        QStringList copied;
    };
    for (const Case& test : {Case{0, {page.toString()}}, Case{1, {}}}) {
        SCOPED_TRACE(test.button);
        QList<Alert> alerts;
        QStringList copied;
        UrlOpener opener([](const QUrl&) { return false; },
                         [&](Alert alert) -> QCoro::Task<int> {
                             alerts.append(alert);
                             co_return test.button;
                         },
                         [&](const QString& text) { copied.append(text); });
        EXPECT_FALSE(opener.open(page));
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].messageText, QStringLiteral("Couldn't Open the Link"));
        EXPECT_TRUE(alerts[0].informativeText.contains(page.toString()));
        EXPECT_EQ(alerts[0].buttons, QStringList({"Copy Link", "OK"}));
        EXPECT_EQ(copied, test.copied);
    }

    // A page the browser took, and a refused address, ask nothing.
    QList<Alert> alerts;
    UrlOpener opening([](const QUrl&) { return true; },
                      [&](Alert alert) -> QCoro::Task<int> {
                          alerts.append(alert);
                          co_return 0;
                      });
    EXPECT_TRUE(opening.open(page));
    EXPECT_FALSE(opening.open(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST(CloudAccountAlertTest, EachStatusExplainsWhyInWordsTrueOnThisSystem)
{
    const QString required = QStringLiteral(
        "The Vistrel cloud account is required to browse and download Vistrels from the community platform.");
    const QList<std::pair<int, QString>> cases{
        {int(CloudAccountStatus::couldNotDetermine),
         required + QStringLiteral("\n\nCheck your internet connection and try again.")},
        {int(CloudAccountStatus::available),
         QStringLiteral("The Vistrel cloud account is available and working properly.")},
        {int(CloudAccountStatus::restricted),
         required +
             QStringLiteral("\n\nAccess to the Vistrel cloud account is restricted on your computer - ask "
                            "whoever manages it.")},
        {int(CloudAccountStatus::noAccount),
         required + QStringLiteral("\n\nNo Vistrel cloud account is signed in on your computer.")},
        {int(CloudAccountStatus::temporarilyUnavailable),
         required +
             QStringLiteral("\n\nThe Vistrel cloud services are temporarily unavailable - try again later.")},
        {7, required},
    };
    for (const auto& [status, text] : cases) {
        SCOPED_TRACE(status);
        const Alert alert = AppDelegate::iCloudAlert(status);
        EXPECT_EQ(alert.messageText, QStringLiteral("Cloud Account Not Available"));
        EXPECT_EQ(alert.informativeText, text);
        EXPECT_EQ(alert.style, Alert::Style::warning);
        // No settings page of another system is offered.
        EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_FALSE(text.contains(QStringLiteral("iCloud")) ||
                     text.contains(QStringLiteral("System Preferences")));
    }
}

TEST(HelpMenuActionsTest, ExtraDebugLoggingFlipsTheSwitchAndExplainsTheRestart)
{
    Router router(nullptr);
    UrlOpener opener([](const QUrl&) { return true; });
    QList<Alert> shown;
    bool stored = true;
    HelpMenuActions actions(router, opener,
                            [&](Alert alert) -> QCoro::Task<int> {
                                shown.append(alert);
                                co_return 0;
                            },
                            {}, {[&] { return stored; }, [&](bool enabled) { stored = enabled; }});
    ASSERT_TRUE(actions.isExtraDebugLoggingEnabled());

    EXPECT_FALSE(awaitTask(actions.toggleExtraDebugLogging(true)));
    EXPECT_FALSE(stored);
    EXPECT_TRUE(awaitTask(actions.toggleExtraDebugLogging(false)));
    EXPECT_TRUE(stored);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].messageText, QStringLiteral("Extra Debug Logging Disabled"));
    EXPECT_EQ(shown[0].informativeText,
              QStringLiteral("Restart Vistrel to stop the extra diagnostic logging."));
    EXPECT_EQ(shown[1].messageText, QStringLiteral("Extra Debug Logging Enabled"));
    EXPECT_EQ(shown[1].informativeText,
              QStringLiteral("Restart Vistrel, reproduce the issue, then use Help > "
                             "Report a Problem so the diagnostic logs are attached."));
    EXPECT_EQ(shown[1].buttons, QStringList{QStringLiteral("OK")});
}

TEST(HelpMenuActionsTest, ReportAProblemEmptiesThePathAndShowsFeedback)
{
    Router router(nullptr);
    router.navigate(BrowserRoute::library());
    router.push(BrowserRoute::newest());
    UrlOpener opener([](const QUrl&) { return true; });
    HelpMenuActions actions(router, opener, [](Alert) -> QCoro::Task<int> { co_return 0; }, {});
    actions.reportProblem();
    EXPECT_TRUE(router.browserRoute().isEmpty());
    EXPECT_TRUE(router.currentBaseRoute() == BrowserRoute::feedback());
}

TEST(AlertUpdateUserDriverTest, TheChosenButtonBecomesTheChoice)
{
    UpdateItem item;
    item.version = QStringLiteral("2.1");
    struct Case {
        bool canInstall;
        int button;
        UpdateUserDriver::Choice choice;
    };
    using Choice = UpdateUserDriver::Choice;
    for (const Case& test :
         {Case{true, 0, Choice::install}, Case{true, 1, Choice::later}, Case{true, 2, Choice::skip},
          Case{false, 0, Choice::later}, Case{false, 1, Choice::skip}, Case{true, 9, Choice::later}}) {
        SCOPED_TRACE(testing::Message() << test.canInstall << " " << test.button);
        QList<Alert> shown;
        AlertUpdateUserDriver driver(QStringLiteral("2.0"), [&](Alert alert) -> QCoro::Task<int> {
            shown.append(alert);
            co_return test.button;
        });
        EXPECT_EQ(awaitTask(driver.chooseUpdate(item, test.canInstall)), test.choice);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(
            shown[0].informativeText.contains(QStringLiteral("Vistrel 2.1 is available; you have 2.0.")));
        // A bundle the package manager keeps offers no installation.
        EXPECT_EQ(shown[0].buttons.contains(QStringLiteral("Install and Relaunch")), test.canInstall);
    }
}

TEST(AlertUpdateUserDriverTest, AManualCheckOfABuildWithoutAFeedSaysThatUpdatesAreNotConfigured)
{
    QList<Alert> shown;
    AlertUpdateUserDriver driver(QStringLiteral("1.0"), [&](Alert alert) -> QCoro::Task<int> {
        shown.append(alert);
        co_return 0;
    });
    const AppDelegate::Launch launch = AppDelegate::applicationLaunch({});
    launch.startUpdates(driver);
    launch.checkForUpdates();
    EXPECT_TRUE(processEventsUntil([&] { return !shown.isEmpty(); }));
    Updater::shared().setUserDriver(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].messageText, QStringLiteral("Update Error"));
    EXPECT_EQ(shown[0].informativeText, QStringLiteral("Updates are not configured for this build."));
}
