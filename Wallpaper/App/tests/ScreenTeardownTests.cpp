#include "AppDelegate.h"
#include "AppLogger.h"
#include "CoordinatorDoubles.h"
#include "EventWait.h"
#include "IdleHeapTrimmer.h"
#include "PlayerCoordinator.h"
#include "PlayerManager.h"
#include "PlayerTestSupport.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"
#include "VistrelPlayerAdapter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace CoordinatorDoubles;
using namespace PlayerTestSupport;

namespace {

// The coordinator with real players (windows, views, decoders) on screens that come and go.
class ScreenTeardownTest : public TemporaryFolderTest, protected CoordinatorHarness {
protected:
    ScreenTeardownTest()
    {
        AppLogger::setSink([](const AppLogger::Entry&) {});
    }
    ~ScreenTeardownTest() override
    {
        coordinator_.reset();
        manager_.reset();
        QCoreApplication::processEvents();
        AppLogger::setSink({});
    }

    void start()
    {
        PlayerConfiguration configuration;
        configuration.mode = DisplayMode::mirrored;
        configuration.playbackState = PlaybackState::playing;
        configuration.mirrored = queue({QStringLiteral("a")});
        manager_->setConfiguration(configuration);
        manager_->update();
        coordinator_ = std::make_unique<PlayerCoordinator>(
            services(26, [this](const ScreenInfo&, std::shared_ptr<PlayerModel> model, bool isPrimary) {
                auto player = std::make_unique<VistrelPlayer>(
                    QGuiApplication::primaryScreen(), std::move(model), isPrimary,
                    VistrelPlayer::Services{*suite_, *manager_, clock_});
                auto adapter = std::make_unique<VistrelPlayerAdapter>(std::move(player));
                players_ << QPointer<WallpaperPlaying>(adapter.get());
                return adapter;
            }));
        settle();
    }

    // Lets the debounces, reconciles, fades and transitions run, and deferred deletions happen.
    void settle()
    {
        for (int step = 0; step < 20; ++step) {
            clock_.advance(100);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    int livePlayers() const
    {
        return int(std::count_if(players_.cbegin(), players_.cend(),
                                 [](const QPointer<WallpaperPlaying>& player) { return !player.isNull(); }));
    }

    QList<QPointer<WallpaperPlaying>> players_;
    std::unique_ptr<PlayerCoordinator> coordinator_;
};

} // namespace

TEST_F(ScreenTeardownTest, WhatARemovedScreenHeldIsFreed)
{
    const ScreenInfo screenC{QStringLiteral("DP-2"), QRect(4480, 0, 1920, 1080),
                             QUuid::fromString(QStringLiteral("CCCCCCCC-0000-0000-0000-000000000000"))};
    start();
    ASSERT_EQ(coordinator_->players().size(), 2);
    // A player's window, its view and the view's video.
    const qsizetype windowsPerPlayer = QGuiApplication::allWindows().size() / 2;
    ASSERT_GE(windowsPerPlayer, 1);
    // Removals and additions one at a time, then two monitors to three, to none and back.
    const QList<QList<ScreenInfo>> steps{
        {screenA}, {screenA, screenB}, {screenB}, {screenA, screenB}, {screenA, screenB, screenC},
        {},        {screenA, screenB},
    };
    for (int round = 0; round < 3; ++round) {
        for (const QList<ScreenInfo>& screens : steps) {
            screens_.setScreens(screens);
            settle();
            const auto count = screens.size();
            ASSERT_EQ(coordinator_->players().size(), count) << round;
            EXPECT_EQ(livePlayers(), count) << round << ": a removed screen's player is deleted";
            EXPECT_EQ(QGuiApplication::allWindows().size(), windowsPerPlayer * count)
                << round << ": a removed screen's windows are deleted";
        }
    }
}

TEST_F(ScreenTeardownTest, TheHeapIsTrimmedOnceARemovedScreensPlayerIsGone)
{
    start();
    int trims = 0;
    int playersAtTrim = -1;
    IdleHeapTrimmer trimmer(std::chrono::seconds(1), [&] {
        ++trims;
        playersAtTrim = livePlayers();
    });
    AppDelegate::trimHeapAfterPlayerChanges(*coordinator_, trimmer);

    screens_.setScreens({screenA});
    settle();
    ASSERT_TRUE(processEventsUntil([&] { return trims > 0; }));
    EXPECT_EQ(trims, 1);
    EXPECT_EQ(playersAtTrim, 1) << "the removed screen's player was gone before the trim";
}
