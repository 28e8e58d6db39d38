#include "VistrelPlayer.h"

#include "AppLogger.h"
#include "Fixtures.h"
#include "ManualClock.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "ScreenExtensions.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"
#include "VideoView.h"
#include "WallpaperWindow.h"
#include "WindowCoverageMonitor.h"
#include "WindowManagerStandIn.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class VistrelPlayerOnX11 : public TemporaryFolderTest {
protected:
    VistrelPlayerOnX11()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
        suite_ = std::make_unique<Preferences>(SharedSettings::suiteName());
        SharedSettings::registerDefaults(*suite_);
        PlayerConfiguration configuration;
        configuration.playbackState = PlaybackState::playing;
        suite_->set(SharedSettings::playerConfiguration(), configuration);
        manager_ = std::make_unique<PlayerManager>(*suite_, screens_, clock_);
    }
    ~VistrelPlayerOnX11() override { AppLogger::setSink({}); }

    ManualClock clock_;
    ManualScreenProvider screens_;
    std::unique_ptr<Preferences> suite_;
    std::unique_ptr<PlayerManager> manager_;
    QStringList lines_;
};

} // namespace

TEST_F(VistrelPlayerOnX11, PausesUnderAFullscreenWindowAndKeepsToItsScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const std::optional<QUuid> id = ScreenExtensions::screenUuid(*screen);
    ASSERT_TRUE(id);
    PlaylistItem video;
    video.vistrelId = QStringLiteral("h264");
    video.title = QStringLiteral("Loop");
    video.url = QUrl::fromLocalFile(Fixtures::path(QStringLiteral("h264.mp4")));
    auto model = std::make_shared<PlayerModel>(*id, screen->name(), QRectF(screen->geometry()), video,
                                               video.url, video.thumbnailUrl, PlaybackState::playing, false);
    WindowCoverageMonitor coverage(clock_);
    VistrelPlayer player(screen, model, true, {*suite_, *manager_, clock_, nullptr, &coverage});
    QTest::qWait(0);
    clock_.advance(VistrelPlayer::fadeMilliseconds);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player.window()));
    EXPECT_EQ(player.window().geometry(), screen->geometry());
    EXPECT_FALSE(player.isOccluded());
    auto* content = qobject_cast<VideoView*>(player.playerView().contentView());
    ASSERT_TRUE(content);
    QSignalSpy prepared(content, &VideoView::prepared);
    ASSERT_TRUE(content->player() || prepared.wait(10000));
    EXPECT_FALSE(content->player()->isPaused());

    lines_.clear();
    player.applyScreenFrame(screen->geometry());
    EXPECT_TRUE(lines_.isEmpty()) << "its own screen at its own frame";

    // Another program goes fullscreen over the screen; the window manager lists it.
    QWindow other;
    other.setGeometry(screen->geometry());
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    WindowManagerStandIn manager;
    const auto otherId = xcb_window_t(other.winId());
    manager.setStates(otherId, {"_NET_WM_STATE_FULLSCREEN"});
    manager.setStacking({xcb_window_t(player.window().winId()), otherId});
    clock_.advance(WindowCoverageMonitor::pollMilliseconds);
    EXPECT_TRUE(player.isOccluded());
    EXPECT_FALSE(player.playerView().actualIsPaused()) << "not before the debounce";
    clock_.advance(VistrelPlayer::occlusionDebounceMilliseconds);
    EXPECT_TRUE(player.playerView().actualIsPaused());
    EXPECT_TRUE(content->player()->isPaused());

    manager.setStates(otherId, {});
    clock_.advance(WindowCoverageMonitor::pollMilliseconds);
    EXPECT_FALSE(player.isOccluded());
    EXPECT_FALSE(content->player()->isPaused()) << "resumed at once";

    player.destroy();
    EXPECT_EQ(player.playerView().contentView(), nullptr) << "the decoder ended with the player";
}
