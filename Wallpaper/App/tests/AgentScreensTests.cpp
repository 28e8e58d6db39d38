#include "AgentDesktop.h"
#include "EventWait.h"
#include "ScreenExtensions.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

const QString agentProgram = QStringLiteral(VISTREL_AGENT_PROGRAM);
const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

PlayerQueue queueOf(const PlaylistItem& item)
{
    PlayerQueue queue;
    queue.items = {item};
    return queue;
}

// The agent on two monitors, each with its own queue, changed from this process while it runs.
class AgentScreensTest : public TemporaryFolderTest {
protected:
    void SetUp() override
    {
        screens_ = QGuiApplication::screens();
        // The program runs only inside the two-monitor session: a missing monitor is a failure.
        if (screens_.size() < 2) {
            GTEST_FAIL() << "the two-monitor session shows " << screens_.size() << " screen(s)";
        }
        suite_ = std::make_unique<Preferences>(SharedSettings::suiteName());
        SharedSettings::registerDefaults(*suite_);
        suite_->set(SharedSettings::enableAerialCreation(), false);
    }
    void configure(const PlaylistItem& left, const PlaylistItem& right)
    {
        PlayerConfiguration configuration;
        configuration.mode = DisplayMode::individual;
        configuration.playbackState = PlaybackState::playing;
        configuration.individual = {{*ScreenExtensions::screenUuid(*screens_[0]), queueOf(left)},
                                    {*ScreenExtensions::screenUuid(*screens_[1]), queueOf(right)}};
        suite_->update(SharedSettings::playerConfiguration(),
                       [&](PlayerConfiguration& stored) { stored = configuration; });
    }

    // The centre pixel of each screen.
    std::pair<QRgb, QRgb> centres() const
    {
        const QImage image = AgentDesktop::desktop();
        return {AgentDesktop::pixel(image, screens_[0]->geometry().center()),
                AgentDesktop::pixel(image, screens_[1]->geometry().center())};
    }

    QList<QScreen*> screens_;
    std::unique_ptr<Preferences> suite_;
    AgentDesktop agent_;
};

} // namespace

TEST_F(AgentScreensTest, EachScreenPlaysItsOwnQueueAndFollowsAChangeFromAnotherProcess)
{
    const PlaylistItem red = AgentDesktop::fixtureItem(QStringLiteral("red"), QStringLiteral("solid-red.mp4"));
    const PlaylistItem pattern = AgentDesktop::fixtureItem(QStringLiteral("pattern"), QStringLiteral("h264.mp4"));
    configure(red, pattern);

    ASSERT_TRUE(agent_.start(agentProgram));

    ASSERT_TRUE(processEventsUntil(
        [&] {
            const auto [left, right] = centres();
            return AgentDesktop::isRed(left) && AgentDesktop::isPicture(right);
        },
        30000))
        << "both videos never showed";
    QDir().mkpath(screenshots);
    EXPECT_TRUE(AgentDesktop::desktop().save(screenshots + QStringLiteral("/agent-two-screens.png")));

    // The other program swaps the queues: the screens follow within the debounce and reconcile delays
    // and the time a file takes to load.
    configure(pattern, red);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const auto [left, right] = centres();
            return AgentDesktop::isPicture(left) && AgentDesktop::isRed(right);
        },
        15000))
        << "the change never showed";
    EXPECT_TRUE(AgentDesktop::desktop().save(screenshots + QStringLiteral("/agent-two-screens-swapped.png")));
    EXPECT_EQ(agent_.process().state(), QProcess::Running);
}
