#include "AppLogger.h"
#include "EventWait.h"
#include "Router.h"
#include "VistrelTitlebarScrollEdgeEffectFix.h"
#include "VistrelWindow.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// A main window over the fixture's titlebar objects, with the fix's gate forced open.
class TitlebarRefreshTest : public ::testing::Test {
protected:
    TitlebarRefreshTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            const std::lock_guard lock(mutex_);
            const qsizetype at = entry.line.indexOf(QStringLiteral("[TitlebarRefresh] "));
            if (at >= 0) {
                lines_.append(entry.line.mid(at + 18));
            }
        });
        window_.setSource(QUrl::fromLocalFile(QStringLiteral(TITLEBAR_FIXTURE)));
        window_.show();
    }
    ~TitlebarRefreshTest() override { AppLogger::setSink({}); }

    QObject* fixture(const char* name)
    {
        return window_.rootObject()->findChild<QObject*>(QString::fromLatin1(name));
    }
    QStringList lines()
    {
        const std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }
    // Until the scheduled refresh has run.
    void settle() { ASSERT_TRUE(processEventsUntil([&] { return !window_.hasPendingTitlebarRefresh(); })); }

    QQmlEngine engine_;
    VistrelWindow window_{&engine_};
    VistrelTitlebarScrollEdgeEffectFix fix_{
        [] { return true; }, [this](const QString& name) { return fixture(qPrintable(name)); }};
    Router router_{nullptr};
    std::mutex mutex_;
    QStringList lines_;
};

} // namespace

TEST_F(TitlebarRefreshTest, OnlyMovesIntoAndOutOfTheEditorRefreshOnceTheirDelayHasPassed)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    window_.installTitlebarScrollEdgeRefresh(router_, fix_);
    router_.navigate(BrowserRoute::library());
    router_.navigate(BrowserRoute::library());
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("routeSkip previous=nil current=discover"),
                                    QStringLiteral("routeSkip previous=discover current=library")}));

    router_.navigate(BrowserRoute::editor());
    EXPECT_EQ(lines(), QStringList{QStringLiteral("schedule previous=library current=editor delay=0.15")});
    settle();
    EXPECT_EQ(
        lines(),
        (QStringList{QStringLiteral("execute previous=library current=editor"),
                     QStringLiteral("refreshStart sectionController=QObject"),
                     QStringLiteral("refreshComplete titlebarContainer=QObject contentControllers=2")}));
    EXPECT_EQ(fixture("windowSectionController")->property("registrations").toInt(), 1);
    EXPECT_EQ(fixture("windowSectionController")->property("adjacency").toInt(), 1);
    EXPECT_EQ(fixture("_titlebarContainerView")->property("updates").toInt(), 2);
    EXPECT_EQ(fixture("_titlebarContainerView")->property("backgrounds").toInt(), 1);

    // A quick series ends in one refresh, for the last move.
    router_.navigate(BrowserRoute::library());
    router_.navigate(BrowserRoute::editor());
    settle();
    EXPECT_EQ(
        lines(),
        (QStringList{QStringLiteral("schedule previous=editor current=library delay=0.15"),
                     QStringLiteral("cancelPending"),
                     QStringLiteral("schedule previous=library current=editor delay=0.15"),
                     QStringLiteral("execute previous=library current=editor"),
                     QStringLiteral("refreshStart sectionController=QObject"),
                     QStringLiteral("refreshComplete titlebarContainer=QObject contentControllers=2")}));

    router_.navigate(BrowserRoute::discover());
    window_.hide();
    settle();
    EXPECT_EQ(
        lines(),
        (QStringList{QStringLiteral("schedule previous=editor current=discover delay=0.15"),
                     QStringLiteral("skipExecute reason=windowHidden previous=editor current=discover")}));
}

TEST_F(TitlebarRefreshTest, TheExchangeDropsOnlyTheMainWindowsHardPocketRequests)
{
    fix_.install();
    fix_.install();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("install configure=true update=true")});
    EXPECT_TRUE(fix_.isExchanged(QStringLiteral("_configureAsPocketViewWithHardPocket")));

    QObject* mainView = fixture("NSTitlebarBackgroundView");
    fix_.vr_configureAsPocketViewSuppressingHardPocket(mainView, true);
    fix_.vr_updatePocketViewSuppressingHardPocket(mainView, false);
    QQuickWindow other;
    QQuickItem otherView(other.contentItem());
    EXPECT_FALSE(VistrelTitlebarScrollEdgeEffectFix::dropsHardPocketRequest(&otherView, true));
    EXPECT_TRUE(VistrelTitlebarScrollEdgeEffectFix::dropsHardPocketRequest(mainView, true));
    EXPECT_EQ(mainView->property("requests").toStringList(), QStringList{QStringLiteral("update false")});

    VistrelTitlebarScrollEdgeEffectFix missing([] { return true; }, [](const QString&) { return nullptr; });
    missing.install();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("installFailed missing=NSTitlebarBackgroundView")});
    VistrelTitlebarScrollEdgeEffectFix closed;
    closed.install();
    window_.installTitlebarScrollEdgeRefresh(router_, closed);
    router_.navigate(BrowserRoute::editor());
    EXPECT_TRUE(lines().isEmpty());
}
