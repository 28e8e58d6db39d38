#include "AppLogger.h"
#include "CoordinatorDoubles.h"
#include "DebugViewModel.h"
#include "EventWait.h"
#include "ManualClock.h"
#include "ManualScreenProvider.h"
#include "PlayerCoordinator.h"
#include "PlayerManager.h"
#include "PlayerTestSupport.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gmock/gmock.h>

using namespace CoordinatorDoubles;
using namespace PlayerTestSupport;

namespace {

class DebugViewModelTest : public TemporaryFolderTest, protected CoordinatorHarness {
protected:
    DebugViewModelTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
        coordinator_ = std::make_unique<PlayerCoordinator>(
            services(26, [this](const ScreenInfo& screen, std::shared_ptr<PlayerModel>, bool isPrimary) {
                return std::make_unique<FakePlayer>(screen, isPrimary, playerLog_);
            }));
        clock_.advance(200);
    }
    ~DebugViewModelTest() override
    {
        model_.reset();
        coordinator_.reset();
        manager_.reset();
        QCoreApplication::processEvents();
        AppLogger::setSink({});
    }

    DebugViewModel& makeModel(QStringList logCommand = {})
    {
        model_ = std::make_unique<DebugViewModel>(DebugViewModel::Services{
            *coordinator_, *manager_, daemons_, *suite_, screens_, clock_, std::move(logCommand)});
        return *model_;
    }

    int count(const QString& text) const
    {
        return int(std::count_if(lines_.begin(), lines_.end(),
                                 [&](const QString& line) { return line.endsWith(text); }));
    }

    QStringList lines_;
    QStringList playerLog_;
    std::unique_ptr<PlayerCoordinator> coordinator_;
    std::unique_ptr<DebugViewModel> model_;
};

} // namespace

TEST_F(DebugViewModelTest, AFreshModelExportsItsStateWithAnEmptyLog)
{
    DebugViewModel& model = makeModel();
    EXPECT_EQ(count(QStringLiteral("Debug system initialized with real-time logging")), 1);
    EXPECT_EQ(count(QStringLiteral("DaemonManager not available - daemon functionality disabled")), 1);
    EXPECT_EQ(model.orchestratorState(), QStringLiteral("active"));
    const QString exported = model.exportLogs();
    EXPECT_EQ(
        exported,
        QStringLiteral("Vistrel Wallpaper Debug Log Export\nGenerated: 2026-01-01 12:00:00 +0000\n"
                       "System State: PlayerCoordinator running with global playback state\n"
                       "Orchestrator State: active\nPlayers: 0 total, 0 playing\nDaemon Status: notFound\n"
                       "System Wallpaper Stores: Enabled\nLast Daemon Ping: Never\n\n=== SYSTEM LOGS ===\n"));
}

TEST_F(DebugViewModelTest, KeepsTheLastTwoHundredLinesWithoutTheClientTag)
{
    DebugViewModel& model = makeModel();
    for (int i = 1; i <= 201; ++i) {
        model.appendLog(QStringLiteral("line %1").arg(i));
    }
    ASSERT_EQ(model.logMessages().size(), 200);
    EXPECT_EQ(model.logMessages().first(), QStringLiteral("line 2"));
    EXPECT_TRUE(model.logText().startsWith(QStringLiteral("line 2\nline 3\n")));
    EXPECT_TRUE(model.logText().endsWith(QStringLiteral("\nline 201")));

    model.clearLogs();
    EXPECT_TRUE(model.logText().isEmpty());
    EXPECT_EQ(count(QStringLiteral("Logs cleared")), 1);
    model.appendLog(QStringLiteral("\t[com.norvane.Vistrel.Wallpaper:main]   message  "));
    model.appendLog(QStringLiteral("[com.norvane.Vistrel.Wallpaper:main]   "));
    model.appendLog(QStringLiteral("keeps [com.norvane.VistrelXWallpaper:main] other tags"));
    EXPECT_EQ(model.logMessages(),
              (QStringList{"message", "", "keeps [com.norvane.VistrelXWallpaper:main] other tags"}));

    model.togglePause();
    model.appendLog(QStringLiteral("lost"));
    model.togglePause();
    EXPECT_FALSE(model.logMessages().contains(QStringLiteral("lost")));
    EXPECT_EQ(count(QStringLiteral("Logging paused")), 1);
    EXPECT_EQ(count(QStringLiteral("Logging resumed")), 1);
}

TEST_F(DebugViewModelTest, LinesOfTheLogProcessArriveAndTheProcessEndsWithTheModel)
{
    DebugViewModel& model =
        makeModel({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                   QStringLiteral("printf '[com.norvane.Vistrel.Wallpaper:main] one\\ntw'; "
                                  "sleep 0.2; printf 'o\\n\\n'; exec sleep 60")});
    ASSERT_TRUE(processEventsUntil([&] { return model.logMessages().size() == 2; }));
    EXPECT_EQ(model.logMessages(), (QStringList{"one", "two"}));
    const qint64 pid = model.logProcess()->processId();
    ASSERT_GT(pid, 0);
    model_.reset();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1/cmdline").arg(pid)));
}

TEST_F(DebugViewModelTest, PlayerDetailsFollowTheScreensOrderAndThePlayers)
{
    screens_.setScreens({screenB, screenA});
    PlayerConfiguration configuration;
    configuration.mode = DisplayMode::individual;
    configuration.playbackState = PlaybackState::playing;
    configuration.individual = {{uuidA, queue({QStringLiteral("a")})}, {uuidB, queue({QStringLiteral("b")})}};
    manager_->setConfiguration(configuration);
    manager_->update();
    clock_.advance(200);
    DebugViewModel& model = makeModel();

    ASSERT_EQ(model.playerDetails().size(), 2);
    EXPECT_EQ(model.playerDetails()[0].screenName, screenB.name);
    EXPECT_EQ(model.playerDetails()[0].screenIndex, 0);
    EXPECT_EQ(model.playerDetails()[1].contentTitle, QStringLiteral("Title a"));
    EXPECT_EQ(model.playerDetails()[1].contentType, QStringLiteral("video"));
    EXPECT_EQ(model.playerDetails()[1].playbackState, QStringLiteral("playing"));
    EXPECT_EQ(model.playingPlayersCount(), 2);
    EXPECT_EQ(model.playersCount(), 2);

    auto* player = static_cast<FakePlayer*>(coordinator_->players().value(uuidA));
    player->setOccluded(true);
    player->setActual(PlaybackState::playing, true);
    const DebugViewModel::PlayerDebugInfo& info = model.playerDetails()[1];
    EXPECT_TRUE(info.isOccluded);
    EXPECT_EQ(info.actualPlaybackState, QStringLiteral("playing"));
    EXPECT_TRUE(info.actualIsPaused);
    const QVariantMap view = model.playerDetailsForView()[1].toMap();
    EXPECT_EQ(view.value(QStringLiteral("actualText")).toString(),
              QStringLiteral("Actual: playing (paused)"));
    EXPECT_EQ(view.value(QStringLiteral("actualColor")).toString(), QStringLiteral("orange"));
    EXPECT_EQ(view.value(QStringLiteral("headline")).toString(), QStringLiteral("Screen 2: DP-1"));
    EXPECT_TRUE(view.value(QStringLiteral("isLast")).toBool());

    // A screen that left the list sorts first with index -1.
    screens_.setScreens({screenB});
    player->setOccluded(false);
    EXPECT_EQ(model.playerDetails()[0].screenName, screenA.name);
    EXPECT_EQ(model.playerDetails()[0].screenIndex, -1);
    EXPECT_EQ(model.arrangementLines().first().toMap().value(QStringLiteral("text")).toString(),
              QStringLiteral("Arrangement: Individual (2 players)"));
}

TEST_F(DebugViewModelTest, DaemonStatusAndConnectionTests)
{
    DebugViewModel& model = makeModel();

    model.startDaemonConnectionTest();
    EXPECT_EQ(count(QStringLiteral("Daemon connection test: ERROR - DaemonManager not available (Lock Screen "
                                   "Support may be disabled)")),
              1);
    EXPECT_EQ(model.daemonStatus(), DaemonStatus::notFound);
    EXPECT_NE(model.lastDaemonPing(), QStringLiteral("Never"));
    EXPECT_FALSE(model.isTestingDaemon());

    FakeDaemonManager daemon;
    daemons_.setDaemonManager(&daemon);
    EXPECT_EQ(count(QStringLiteral(
                  "DaemonManager became available - daemon functionality enabled, initial status: loading")),
              1);
    EXPECT_EQ(count(QStringLiteral("Daemon status changed from loading to: loading")), 1);

    model.startDaemonConnectionTest();
    EXPECT_EQ(count(QStringLiteral("Daemon connection test: SUCCESS - Daemon is connected and responsive")),
              1);
    EXPECT_EQ(model.daemonStatus(), DaemonStatus::connected);
    EXPECT_EQ(model.daemonStatusLabel(), QStringLiteral("Connected"));

    // A check that takes longer than ten seconds is reported as timed out; its late status still arrives.
    daemon.holdUpdates = true;
    daemon.nextStatus = DaemonStatus::requiresApproval;
    model.startDaemonConnectionTest();
    EXPECT_TRUE(model.isTestingDaemon());
    clock_.advance(9999);
    EXPECT_TRUE(model.isTestingDaemon());
    clock_.advance(1);
    EXPECT_EQ(count(QStringLiteral("Daemon connection test: ERROR - Connection test timed out")), 1);
    EXPECT_FALSE(model.isTestingDaemon());
    daemon.releaseUpdate();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.daemonStatus(), DaemonStatus::requiresApproval);
    EXPECT_EQ(count(QStringLiteral("Daemon connection test: PENDING - Daemon requires user approval")), 0);
    daemons_.setDaemonManager(nullptr);
}

TEST_F(DebugViewModelTest, LockScreenSupportFollowsTheSetting)
{
    DebugViewModel& model = makeModel();
    EXPECT_TRUE(model.isLockScreenEnabled());
    suite_->set(SharedSettings::enableAerialCreation(), false);
    EXPECT_FALSE(model.isLockScreenEnabled());
    EXPECT_EQ(model.aerialCreationText(), QStringLiteral("Aerial Creation: Off"));
}
