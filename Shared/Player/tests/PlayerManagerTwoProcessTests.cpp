#include "AppLogger.h"
#include "EventWait.h"
#include "ManualClock.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlayerTestSupport.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace PlayerTestSupport;

namespace {

class PlayerManagerTwoProcessTest : public TemporaryFolderTest {
protected:
    // Each save logs the whole configuration; a few hundred of them are kept out of the journal.
    PlayerManagerTwoProcessTest()
    {
        AppLogger::setSink([](const AppLogger::Entry&) {});
    }
    ~PlayerManagerTwoProcessTest() override { AppLogger::setSink({}); }
};

// One process advances the mirrored queue while this one plays items on displays through its manager,
// both rewriting the whole configuration: every change of both must survive.
TEST_F(PlayerManagerTwoProcessTest, AdvancesAndCommandsAreAllKept)
{
    constexpr int count = 200;
    Preferences suite(SharedSettings::suiteName());
    SharedSettings::registerDefaults(suite);
    PlayerConfiguration initial;
    initial.mode = DisplayMode::individual;
    for (int i = 0; i <= count; ++i) {
        initial.mirrored.items << item(QStringLiteral("m%1").arg(i));
    }
    suite.set(SharedSettings::playerConfiguration(), initial);

    ManualScreenProvider screens({screenA});
    ManualClock clock;
    PlayerManager manager(suite, screens, clock);

    QProcess advancer;
    advancer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    advancer.start(QStringLiteral(PLAYER_ADVANCE_LOOP_PATH), {QString::number(count)});
    ASSERT_TRUE(advancer.waitForStarted());

    QList<QUuid> displays;
    for (int i = 0; i < count; ++i) {
        displays << QUuid::createUuid();
        manager.play(item(QStringLiteral("d%1").arg(i)), displays.last());
        QCoreApplication::processEvents();
    }
    // The events processed above may already have seen it finish.
    if (advancer.state() != QProcess::NotRunning) {
        ASSERT_TRUE(advancer.waitForFinished(120000));
    }
    ASSERT_EQ(advancer.exitCode(), 0);

    const PlayerConfiguration stored =
        Preferences(SharedSettings::suiteName()).get(SharedSettings::playerConfiguration());
    EXPECT_EQ(stored.mirrored.index, count);
    EXPECT_EQ(stored.mirrored.items, initial.mirrored.items);
    EXPECT_EQ(stored.playbackState, PlaybackState::playing);
    ASSERT_EQ(stored.individual.size(), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(stored.individual.value(displays[i]).items,
                  QList<PlaylistItem>{item(QStringLiteral("d%1").arg(i))})
            << i;
    }
    // The manager follows the stored value once the last change has come back.
    EXPECT_TRUE(processEventsUntil([&] { return manager.configuration() == stored; }));
}

} // namespace
