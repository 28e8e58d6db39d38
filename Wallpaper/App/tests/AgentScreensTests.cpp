#include "EventWait.h"
#include "Fixtures.h"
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

PlaylistItem fixtureItem(const QString& id, const QString& file)
{
    PlaylistItem item;
    item.vistrelId = id;
    item.title = id;
    item.url = QUrl::fromLocalFile(Fixtures::path(file));
    item.thumbnailUrl = QUrl::fromLocalFile(Fixtures::path(QStringLiteral("still.png")));
    item.appVersion = QStringLiteral("2.0");
    return item;
}

PlayerQueue queueOf(const PlaylistItem& item)
{
    PlayerQueue queue;
    queue.items = {item};
    return queue;
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isPicture(QRgb pixel)
{
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 60 && !isRed(pixel);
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
    void TearDown() override
    {
        if (agent_.state() != QProcess::NotRunning) {
            agent_.terminate();
            if (!agent_.waitForFinished(5000)) {
                agent_.kill();
                agent_.waitForFinished();
            }
        }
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

    // The whole desktop, both screens.
    QImage desktop() const
    {
        const QRect all = screens_[0]->virtualGeometry();
        return screens_[0]->grabWindow(0, all.x(), all.y(), all.width(), all.height()).toImage();
    }
    // The centre pixel of each screen.
    std::pair<QRgb, QRgb> centres() const
    {
        const QImage image = desktop();
        const QPoint origin = screens_[0]->virtualGeometry().topLeft();
        return {image.pixel(screens_[0]->geometry().center() - origin),
                image.pixel(screens_[1]->geometry().center() - origin)};
    }

    QList<QScreen*> screens_;
    std::unique_ptr<Preferences> suite_;
    QProcess agent_;
};

} // namespace

TEST_F(AgentScreensTest, EachScreenPlaysItsOwnQueueAndFollowsAChangeFromAnotherProcess)
{
    const PlaylistItem red = fixtureItem(QStringLiteral("red"), QStringLiteral("solid-red.mp4"));
    const PlaylistItem pattern = fixtureItem(QStringLiteral("pattern"), QStringLiteral("h264.mp4"));
    configure(red, pattern);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    agent_.setProcessEnvironment(environment);
    agent_.setProcessChannelMode(QProcess::ForwardedChannels);
    agent_.start(agentProgram, {});
    ASSERT_TRUE(agent_.waitForStarted());

    ASSERT_TRUE(processEventsUntil(
        [&] {
            const auto [left, right] = centres();
            return isRed(left) && isPicture(right);
        },
        30000))
        << "both videos never showed";
    QDir().mkpath(screenshots);
    EXPECT_TRUE(desktop().save(screenshots + QStringLiteral("/agent-two-screens.png")));

    // The other program swaps the queues: the screens follow within the debounce and reconcile delays
    // and the time a file takes to load.
    configure(pattern, red);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const auto [left, right] = centres();
            return isPicture(left) && isRed(right);
        },
        15000))
        << "the change never showed";
    EXPECT_TRUE(desktop().save(screenshots + QStringLiteral("/agent-two-screens-swapped.png")));
    EXPECT_EQ(agent_.state(), QProcess::Running);
}
