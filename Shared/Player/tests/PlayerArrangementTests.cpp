#include "AppLogger.h"
#include "ManualScreenProvider.h"
#include "PlayerArrangement.h"
#include "PlayerTestSupport.h"

#include <gmock/gmock.h>

using namespace PlayerTestSupport;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class PlayerArrangementTest : public ::testing::Test {
protected:
    PlayerArrangementTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
    }
    ~PlayerArrangementTest() override { AppLogger::setSink({}); }

    static PlayerConfiguration individual(QMap<QUuid, PlayerQueue> queues)
    {
        PlayerConfiguration configuration;
        configuration.mode = DisplayMode::individual;
        configuration.individual = std::move(queues);
        return configuration;
    }

    static PlayerArrangement empty() { return PlayerArrangement::individual({}); }

    QStringList lines_;
};

TEST_F(PlayerArrangementTest, IndividualModeGivesOneItemPerScreenWithAUuid)
{
    const ScreenInfo noUuid{QStringLiteral("VGA-1"), QRect(), std::nullopt};
    ScreenInfo studio = screenA;
    studio.localizedName = QStringLiteral("Studio Display");
    const PlayerArrangement arrangement = PlayerArrangement::build(
        individual({{uuidA, queue({"a", "b"}, 1, true)}}), {noUuid, studio, screenB}, empty());
    ManualScreenProvider screens;
    const QList<PlayerItem> items = arrangement.items(screens);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, uuidA);
    // A disabled queue still yields its current item; a screen without a queue gets none.
    EXPECT_EQ(items[0].state.currentItem, item("b"));
    EXPECT_EQ(items[1].id, uuidB);
    EXPECT_EQ(items[1].state.currentItem, std::nullopt);
    EXPECT_EQ(lines_.filter("Creating new player for screen").size(), 2);
    // The screen's own name; the output's where the monitor gives none.
    EXPECT_THAT(lines_[0].toStdString(), HasSubstr("Creating new player for screen Studio Display"));
    EXPECT_THAT(lines_[1].toStdString(), HasSubstr("Creating new player for screen HDMI-1"));

    // Screens the previous arrangement had are not new.
    lines_.clear();
    PlayerArrangement::build(individual({}), {screenA, screenB}, arrangement);
    EXPECT_TRUE(lines_.isEmpty());
}

TEST_F(PlayerArrangementTest, AnIndexOutsideTheQueueShowsNothingInBothModes)
{
    for (qint64 index : {-1, 2}) {
        const PlayerQueue bad = queue({"a", "b"}, index);
        PlayerConfiguration mirrored;
        mirrored.mirrored = bad;
        EXPECT_EQ(PlayerArrangement::build(mirrored, {}, empty()).mirroredItem()->state.currentItem,
                  std::nullopt);
        ManualScreenProvider screens;
        const auto items =
            PlayerArrangement::build(individual({{uuidA, bad}}), {screenA}, empty()).items(screens);
        EXPECT_EQ(items[0].state.currentItem, std::nullopt) << index;
    }
}

TEST_F(PlayerArrangementTest, TheFirstScreenWithAUuidWins)
{
    const ScreenInfo twin{QStringLiteral("DP-2"), QRect(), uuidA};
    ManualScreenProvider screens;
    const auto items =
        PlayerArrangement::build(individual({}), {screenA, twin, twin}, empty()).items(screens);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].screen.name, QStringLiteral("DP-1"));
    const QStringList warnings =
        lines_.filter("Duplicate screen UUID: 11111111-2222-3333-4444-555555555555, skipping");
    EXPECT_EQ(warnings.size(), 2);
}

TEST_F(PlayerArrangementTest, Equality)
{
    PlayerConfiguration mirrored;
    mirrored.mirrored = queue({"a"});
    const PlayerArrangement first = PlayerArrangement::build(mirrored, {}, empty());
    const PlayerArrangement second = PlayerArrangement::build(mirrored, {}, empty());
    EXPECT_NE(first.mirroredItem()->id, second.mirroredItem()->id);
    EXPECT_EQ(first, second);
    mirrored.mirrored = queue({"b"});
    EXPECT_NE(first, PlayerArrangement::build(mirrored, {}, empty()));
    mirrored.mirrored = queue({});
    EXPECT_NE(first, PlayerArrangement::build(mirrored, {}, empty()));

    EXPECT_EQ(empty(), PlayerArrangement::build(individual({}), {}, empty()));
    EXPECT_NE(empty(), PlayerArrangement::build(PlayerConfiguration(), {}, empty()));

    const auto ab = PlayerArrangement::build(individual({}), {screenA, screenB}, empty());
    const auto ba = PlayerArrangement::build(individual({}), {screenB, screenA}, empty());
    EXPECT_NE(ab, ba);
    // A screen that only moved or resized is still the same screen.
    ScreenInfo moved = screenA;
    moved.frame = QRect(100, 100, 800, 600);
    EXPECT_EQ(ab, PlayerArrangement::build(individual({}), {moved, screenB}, empty()));
}

TEST_F(PlayerArrangementTest, MirroredItemsFollowTheScreensAtEachRead)
{
    PlayerConfiguration mirrored;
    mirrored.mirrored = queue({"a"});
    const PlayerArrangement arrangement = PlayerArrangement::build(mirrored, {}, empty());
    const ScreenInfo noUuid{QStringLiteral("VGA-1"), QRect(), std::nullopt};
    ManualScreenProvider screens({screenA, noUuid, screenB});

    auto items = arrangement.items(screens);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, uuidA);
    EXPECT_EQ(items[1].id, uuidB);
    EXPECT_EQ(items[1].state, arrangement.mirroredItem()->state);

    screens.setScreens({screenB});
    items = arrangement.items(screens);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].id, uuidB);
}

} // namespace
