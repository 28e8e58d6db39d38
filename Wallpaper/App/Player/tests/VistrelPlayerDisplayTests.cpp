#include "VistrelPlayer.h"

#include "AgentDesktop.h"
#include "AppLogger.h"
#include "DesktopColour.h"
#include "EventWait.h"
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

#include <QDir>
#include <QFile>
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

    // A model of the primary screen playing `file`, titled "Loop".
    std::shared_ptr<PlayerModel> modelOf(const QString& file) const
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        PlaylistItem video;
        video.vistrelId = QStringLiteral("wallpaper");
        video.title = QStringLiteral("Loop");
        video.url = QUrl::fromLocalFile(file);
        return std::make_shared<PlayerModel>(*ScreenExtensions::screenUuid(*screen), screen->name(),
                                             QRectF(screen->geometry()), video, video.url, video.thumbnailUrl,
                                             PlaybackState::playing, false);
    }
    bool hasLine(const QString& end) const
    {
        return std::any_of(lines_.cbegin(), lines_.cend(),
                           [&](const QString& line) { return line.endsWith(end); });
    }

    ManualClock clock_;
    ManualScreenProvider screens_;
    std::unique_ptr<Preferences> suite_;
    std::unique_ptr<PlayerManager> manager_;
    QStringList lines_;
};

const QRgb desktopGrey = qRgb(0x80, 0x80, 0x80);

QRgb screenCentre()
{
    return AgentDesktop::pixel(AgentDesktop::desktop(),
                               QGuiApplication::primaryScreen()->geometry().center());
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

void saveScreen(const QString& name)
{
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    EXPECT_TRUE(AgentDesktop::desktop().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/") + name));
}

} // namespace

// The file of a playing wallpaper is removed, then a file comes back at its place.
TEST_F(VistrelPlayerOnX11, AFileThatGoesAwayKeepsItsPictureAndPlaysAgainWhenItComesBack)
{
    const QString file = path(QStringLiteral("wallpaper.mp4"));
    ASSERT_TRUE(QFile::copy(Fixtures::path(QStringLiteral("solid-red.mp4")), file));
    VistrelPlayer player(QGuiApplication::primaryScreen(), modelOf(file), true, {*suite_, *manager_, clock_});
    QTest::qWait(0);
    clock_.advance(VistrelPlayer::fadeMilliseconds);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player.window()));
    ASSERT_TRUE(processEventsUntil([] { return AgentDesktop::isRed(screenCentre()); })) << "never played";
    saveScreen(QStringLiteral("wallpaper-file-before.png"));
    const QString prefix = QStringLiteral("[Player %1]: ").arg(player.id());

    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(processEventsUntil([&] { return player.failure().has_value(); }))
        << "the removal went unnoticed";
    EXPECT_EQ(player.failure(), VideoView::missingFileFailure());
    EXPECT_TRUE(
        hasLine(prefix + QStringLiteral("⚠️ Cannot play Loop: The file is missing; trying again")))
        << lines_.join(QLatin1Char('\n')).toStdString();
    clock_.advance(VistrelPlayer::fadeMilliseconds);
    EXPECT_TRUE(player.window().isVisible());
    EXPECT_TRUE(AgentDesktop::isRed(screenCentre())) << "the last picture stays, never black";
    saveScreen(QStringLiteral("wallpaper-file-during.png"));

    // A broken file at its place is tried at once; the picture stays while it fails.
    ASSERT_TRUE(QFile::copy(Fixtures::path(QStringLiteral("corrupt.mp4")), file));
    ASSERT_TRUE(processEventsUntil([&] { return player.failure() != VideoView::missingFileFailure(); }));
    EXPECT_TRUE(player.failure().has_value());
    clock_.advance(VistrelPlayer::fadeMilliseconds);
    EXPECT_TRUE(player.window().isVisible());
    EXPECT_TRUE(AgentDesktop::isRed(screenCentre())) << "a failed load took the picture away";

    // Another video at the same place: taken up when the file comes back, or at the next retry.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::copy(Fixtures::path(QStringLiteral("solid-blue.mp4")), file));
    clock_.advance(VideoView::firstRetryMilliseconds);
    ASSERT_TRUE(processEventsUntil([&] { return !player.failure() && isBlue(screenCentre()); }))
        << "the file that came back never played";
    EXPECT_TRUE(hasLine(prefix + QStringLiteral("✅ Can play Loop")));
    saveScreen(QStringLiteral("wallpaper-file-after.png"));
}

// A file missing from the start: the desktop picture shows until it appears, never a black window.
TEST_F(VistrelPlayerOnX11, AFileMissingFromTheStartShowsTheDesktopUntilItComes)
{
    const DesktopColour desktop(0x808080);
    const QString file = path(QStringLiteral("wallpaper.mp4"));
    VistrelPlayer player(QGuiApplication::primaryScreen(), modelOf(file), true, {*suite_, *manager_, clock_});
    QTest::qWait(0);
    clock_.advance(VistrelPlayer::fadeMilliseconds);
    ASSERT_TRUE(processEventsUntil([&] { return player.failure().has_value(); }));
    EXPECT_EQ(player.failure(), VideoView::missingFileFailure());
    clock_.advance(VistrelPlayer::fadeMilliseconds);
    EXPECT_FALSE(player.window().isVisible());
    EXPECT_TRUE(processEventsUntil([] { return screenCentre() == desktopGrey; })) << "not the desktop";
    saveScreen(QStringLiteral("wallpaper-file-missing.png"));

    ASSERT_TRUE(QFile::copy(Fixtures::path(QStringLiteral("solid-red.mp4")), file));
    ASSERT_TRUE(processEventsUntil([&] { return !player.failure(); })) << "the file that came never played";
    clock_.advance(VistrelPlayer::fadeMilliseconds);
    EXPECT_TRUE(player.window().isVisible());
    EXPECT_TRUE(processEventsUntil([] { return AgentDesktop::isRed(screenCentre()); }));
}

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
