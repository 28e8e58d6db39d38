#include "AgentDesktop.h"
#include "GuiScreenProvider.h"
#include "HUDWindowFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

const QString agentProgram = QStringLiteral(VISTREL_AGENT_PROGRAM);
const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

// The wallpaper agent on two monitors, steered by the HUD running in this process.
class HUDAgentTest : public HUDWindowFixture {
protected:
    void SetUp() override
    {
        screens_ = QGuiApplication::screens();
        // The program runs only inside the two-monitor session: a missing monitor is a failure.
        if (screens_.size() < 2) {
            GTEST_FAIL() << "the two-monitor session shows " << screens_.size() << " screen(s)";
        }
        suite_.set(SharedSettings::enableAerialCreation(), false);
    }
    // A pixel near the top of each screen, above the HUD's window.
    std::pair<QRgb, QRgb> probes() const
    {
        const QImage image = AgentDesktop::desktop();
        const auto probe = [&](QScreen* screen) {
            return AgentDesktop::pixel(image, screen->geometry().topLeft() + QPoint(screen->geometry().width() / 2, 150));
        };
        return {probe(screens_[0]), probe(screens_[1])};
    }
    bool bothShow(const std::function<bool(QRgb)>& colour, int timeout = 20000) const
    {
        return processEventsUntil(
            [&] {
                const auto [left, right] = probes();
                return colour(left) && colour(right);
            },
            timeout);
    }
    void shot(const QString& name) const
    {
        QDir().mkpath(screenshots);
        EXPECT_TRUE(AgentDesktop::desktop().save(screenshots + QStringLiteral("/hud-agent-%1.png").arg(name)));
    }

    // The agent's mapped windows, as their screen rectangles.
    QList<QRect> agentWindows() const
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(agent_.process().processId())});
        search.waitForFinished();
        QList<QRect> windows;
        for (const QByteArray& id : search.readAllStandardOutput().split('\n')) {
            if (id.trimmed().isEmpty()) {
                continue;
            }
            QProcess geometry;
            geometry.start(QStringLiteral("xdotool"),
                           {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(id)});
            geometry.waitForFinished();
            QMap<QString, int> values;
            for (const QByteArray& line : geometry.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> pair = line.split('=');
                if (pair.size() == 2) {
                    values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
                }
            }
            windows << QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                             values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
        }
        return windows;
    }

    // The player manager's view of a screen: its id and the name the panel shows.
    static ScreenInfo screenInfo(QScreen* screen)
    {
        for (const ScreenInfo& info : GuiScreenProvider().screens()) {
            if (info.name == screen->name()) {
                return info;
            }
        }
        return {};
    }

    // The HUD's window along the bottom of the left screen.
    ::testing::AssertionResult openAlongTheBottom()
    {
        if (!open()) {
            return ::testing::AssertionFailure() << "the HUD did not open";
        }
        view_->setGeometry(screens_[0]->geometry().x() + 40, screens_[0]->geometry().bottom() - 160, 1100,
                           140);
        if (!waitUntilSettled(*view_)) {
            return ::testing::AssertionFailure() << "the HUD never settled";
        }
        return ::testing::AssertionSuccess();
    }
    bool agentWindowOn(QScreen* screen) const
    {
        const QList<QRect> windows = agentWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [screen](const QRect& window) { return window.intersects(screen->geometry()); });
    }
    // Waits until the agent has no window left on the screen.
    bool noAgentWindowOn(QScreen* screen) const
    {
        return processEventsUntil([&] { return !agentWindowOn(screen); }, 15000);
    }
    // Switches a display off or on through its row in the panel.
    void toggleRow(QScreen* screen)
    {
        const QString name = screenInfo(screen).localizedName;
        QQuickItem* row = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            return (row = inPanel(QStringLiteral("displayRow:") + name)) != nullptr;
        })) << name.toStdString();
        click(within(row, QStringLiteral("mainArea")));
    }

    QList<QScreen*> screens_;
    AgentDesktop agent_;
};

} // namespace

TEST_F(HUDAgentTest, TheHUDSteersTheWallpapers)
{
    const PlaylistItem red = AgentDesktop::fixtureItem(QStringLiteral("red"), QStringLiteral("solid-red.mp4"));
    const PlaylistItem blue = AgentDesktop::fixtureItem(QStringLiteral("blue"), QStringLiteral("solid-blue.mp4"));
    const PlaylistItem pattern = AgentDesktop::fixtureItem(QStringLiteral("pattern"), QStringLiteral("h264.mp4"));
    const PlaylistItem frames = AgentDesktop::fixtureItem(QStringLiteral("frames"), QStringLiteral("frame-index.mp4"));
    const QUuid left = screenInfo(screens_[0]).uuid.value_or(QUuid());
    const QUuid right = screenInfo(screens_[1]).uuid.value_or(QUuid());
    ASSERT_FALSE(left.isNull() || right.isNull());
    PlayerConfiguration initial = configuration(DisplayMode::individual, {{left, PlayerQueue{}}, {right, PlayerQueue{}}});
    initial.individual[left].items = {red};
    initial.individual[right].items = {pattern};
    initial.playbackState = PlaybackState::playing;
    start(initial, GuiScreenProvider().screens());

    ASSERT_TRUE(agent_.start(agentProgram));
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const auto [l, r] = probes();
            return AgentDesktop::isRed(l) && AgentDesktop::isPicture(r);
        },
        30000))
        << "the agent never showed both videos";

    ASSERT_TRUE(openAlongTheBottom());
    shot(QStringLiteral("individual"));

    // Mirroring carries the selected display's queue to all of them.
    players_->selectPlayer(left);
    openPanel();
    click(inPanel(QStringLiteral("mirroredPlaybackRow")));
    ASSERT_EQ(stored().mode, DisplayMode::mirrored);
    ASSERT_TRUE(bothShow(AgentDesktop::isRed)) << "mirrored playback";
    shot(QStringLiteral("mirrored"));
    QTest::keyClick(&panel(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([this] { return !panel().isVisible(); }));

    Playlist colours(QStringLiteral("Colours"), {red, blue});
    playlists_->activate(colours);
    ASSERT_TRUE(bothShow(AgentDesktop::isRed));
    QQuickItem* next = item(QStringLiteral("nextButton"));
    ASSERT_TRUE(processEventsUntil([next] { return next->isEnabled(); }));
    click(next);
    ASSERT_TRUE(bothShow(isBlue)) << "next";
    shot(QStringLiteral("next"));
    click(item(QStringLiteral("previousButton")));
    ASSERT_TRUE(bothShow(AgentDesktop::isRed)) << "previous";

    // Play/pause freezes the frame-numbered clip and lets it run again.
    playlists_->activate(Playlist(QStringLiteral("Frames"), {frames}));
    ASSERT_TRUE(bothShow([](QRgb pixel) { return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel); }));
    ASSERT_EQ(stored().playbackState, PlaybackState::playing);
    click(item(QStringLiteral("playPauseButton")));
    ASSERT_EQ(stored().playbackState, PlaybackState::stopped);
    QTest::qWait(1000);
    const QRgb paused = probes().first;
    QTest::qWait(1000);
    EXPECT_EQ(probes().first, paused) << "paused";
    click(item(QStringLiteral("playPauseButton")));
    ASSERT_TRUE(processEventsUntil([&] { return probes().first != paused; })) << "resumed";

    // The right display switched off leaves no window of the agent there.
    openPanel();
    click(inPanel(QStringLiteral("mirroredPlaybackRow")));
    ASSERT_EQ(stored().mode, DisplayMode::individual);
    toggleRow(screens_[1]);
    ASSERT_TRUE(stored().individual.value(right).isDisabled);
    ASSERT_TRUE(noAgentWindowOn(screens_[1])) << "the agent still shows a window on the right display";
    QQuickItem* bar = item(QStringLiteral("playerBar"));
    EXPECT_TRUE(processEventsUntil([bar] { return bar->property("count").toInt() == 1; }))
        << "only the left display's tab";
    QTest::keyClick(&panel(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([this] { return !panel().isVisible(); }));
    ASSERT_TRUE(waitUntilSettled(*view_));
    shot(QStringLiteral("right-off"));
    EXPECT_EQ(agent_.process().state(), QProcess::Running);
}

TEST_F(HUDAgentTest, TurningMirroringOffKeepsBothDisplaysPlaying)
{
    const PlaylistItem red =
        AgentDesktop::fixtureItem(QStringLiteral("red"), QStringLiteral("solid-red.mp4"));
    PlayerConfiguration initial = configuration(DisplayMode::mirrored, {});
    initial.mirrored.items = {red};
    initial.playbackState = PlaybackState::playing;
    start(initial, GuiScreenProvider().screens());
    ASSERT_TRUE(agent_.start(agentProgram));
    ASSERT_TRUE(bothShow(AgentDesktop::isRed, 30000)) << "the agent never showed the mirrored video";
    ASSERT_TRUE(openAlongTheBottom());

    openPanel();
    click(inPanel(QStringLiteral("mirroredPlaybackRow")));
    ASSERT_EQ(stored().mode, DisplayMode::individual);
    // Switching the right display off and waiting for its window to go shows that the agent has taken the
    // per-display configuration; the left one still plays. The root window keeps the last picture of a
    // window that went away, so the windows tell whether a display plays, the pixels what it plays.
    toggleRow(screens_[1]);
    ASSERT_TRUE(noAgentWindowOn(screens_[1])) << "the agent still shows a window on the right display";
    EXPECT_TRUE(agentWindowOn(screens_[0])) << "the left display after mirroring was turned off";
    // Switched on again, the right display plays what it showed while mirrored.
    toggleRow(screens_[1]);
    EXPECT_TRUE(processEventsUntil([&] { return agentWindowOn(screens_[1]); }, 15000))
        << "the right display after it was switched on again";
    EXPECT_TRUE(bothShow(AgentDesktop::isRed));
    QTest::keyClick(&panel(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([this] { return !panel().isVisible(); }));
    shot(QStringLiteral("mirroring-off"));
    EXPECT_EQ(agent_.process().state(), QProcess::Running);
}
