#include "DisplayModePanelController.h"
#include "DisplayModePanelPlacement.h"
#include "DisplayModePopoverModel.h"
#include "EventWait.h"
#include "HUDBarStyle.h"
#include "HUDDisplayMenuModel.h"
#include "HUDTestFixture.h"
#include "IdealOrSmallerWidth.h"
#include "MirroredValue.h"
#include "PlaybackModeOptions.h"
#include "PlayerBarModel.h"
#include "PlayerControlsModel.h"
#include "StatusLine.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QUuid a = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-00000000000a"));
const QUuid b = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-00000000000b"));
const QUuid c = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-00000000000c"));

PlayerItem player(const QUuid& id, const QString& name, std::optional<PlaylistItem> current = std::nullopt)
{
    PlayerItem result(ScreenInfo{QStringLiteral("DP-") + name, QRect(), id, name}, PlayerItemState{});
    result.state.currentItem = std::move(current);
    return result;
}

QStringList names(const QList<PlayerItem>& items)
{
    QStringList result;
    for (const PlayerItem& item : items) {
        result << item.screen.localizedName;
    }
    return result;
}

PlayerQueue withItems(int count, bool disabled = false)
{
    PlayerQueue queue;
    for (int i = 0; i < count; ++i) {
        PlaylistItem item;
        item.vistrelId = QString::number(i);
        queue.items << item;
    }
    queue.isDisabled = disabled;
    return queue;
}

TEST(MirroredValueTest, StoresAndReportsOnlyADifferentValue)
{
    MirroredValue<QString> value(QStringLiteral("a"));
    EXPECT_FALSE(value.assign(QStringLiteral("a")));
    EXPECT_TRUE(value.assign(QStringLiteral("b")));
    EXPECT_EQ(value.get(), QStringLiteral("b"));
    EXPECT_FALSE(value.assign(QStringLiteral("b")));
}

TEST(PlayerBarTest, ShownTabs)
{
    const PlayerItem studio = player(a, QStringLiteral("Studio"));
    const PlayerItem desk = player(b, QStringLiteral("Desk"));
    const PlayerItem builtIn = player(c, QStringLiteral("Built-in"));
    const struct {
        const char* name;
        QList<PlayerItem> items;
        std::optional<QUuid> selection;
        PlayerConfiguration configuration;
        QStringList shown;
    } cases[] = {
        {"empty, mirrored", {}, a, configuration(DisplayMode::mirrored), {}},
        {"empty, individual", {}, a, configuration(DisplayMode::individual), {}},
        {"mirrored, selection matching", {studio, desk}, b, configuration(DisplayMode::mirrored), {"Desk"}},
        {"mirrored, no selection",
         {studio, desk},
         std::nullopt,
         configuration(DisplayMode::mirrored),
         {"Studio"}},
        {"mirrored, selection unmatched",
         {studio, desk},
         c,
         configuration(DisplayMode::mirrored),
         {"Studio"}},
        {"by name",
         {studio, desk, builtIn},
         a,
         configuration(DisplayMode::individual),
         {"Built-in", "Desk", "Studio"}},
        {"code points, not case folded",
         {player(a, QStringLiteral("alpha")), player(b, QStringLiteral("Zeta"))},
         a,
         configuration(DisplayMode::individual),
         {"Zeta", "alpha"}},
        {"switched off gone, queue-less kept",
         {studio, desk, builtIn},
         a,
         configuration(DisplayMode::individual, {{a, withItems(1, true)}, {b, withItems(1)}}),
         {"Built-in", "Desk"}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(
            names(PlayerBarModel::displayedItems(testCase.items, testCase.selection, testCase.configuration)),
            testCase.shown)
            << testCase.name;
    }
    // Equal names keep the arrangement's order.
    const QList<PlayerItem> twins{player(b, QStringLiteral("Same")), player(a, QStringLiteral("Same"))};
    const QList<PlayerItem> shown =
        PlayerBarModel::displayedItems(twins, std::nullopt, configuration(DisplayMode::individual));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].id, b);
    EXPECT_EQ(shown[1].id, a);
}

TEST(PlayerBarTest, SubtitleAndSharedId)
{
    const Playlist evening(QStringLiteral("Evening"), {});
    PlayerQueue playing;
    playing.sourcePlaylistId = evening.id;
    PlaylistItem current;
    current.title = QStringLiteral("Aurora");
    EXPECT_EQ(PlayerBarModel::subtitle(playing, current, {evening}), QStringLiteral("Evening"));
    EXPECT_EQ(PlayerBarModel::subtitle(playing, current, {}), QStringLiteral("Aurora")) << "playlist deleted";
    EXPECT_EQ(PlayerBarModel::subtitle(playing, std::nullopt, {}), QStringLiteral("Not Playing"));
    EXPECT_EQ(PlayerBarModel::subtitle(std::nullopt, std::nullopt, {evening}), QStringLiteral("Not Playing"));
    const QString failure = QStringLiteral("Cannot play Aurora: The file is missing");
    EXPECT_EQ(PlayerBarModel::subtitle(playing, current, {evening}, failure), failure);
    EXPECT_EQ(PlayerBarModel::subtitle(std::nullopt, std::nullopt, {}, failure), failure);

    EXPECT_EQ(PlayerBarModel::matchedGeometryID(player(a, {}), a), QStringLiteral("shared"));
    EXPECT_EQ(PlayerBarModel::matchedGeometryID(player(a, {}), b),
              QStringLiteral("00000000-0000-0000-0000-00000000000A"));
    EXPECT_EQ(PlayerBarModel::matchedGeometryID(player(a, {}), std::nullopt),
              QStringLiteral("00000000-0000-0000-0000-00000000000A"));
}

TEST(PlayerControlsTest, CanSkip)
{
    const struct {
        const char* name;
        PlayerConfiguration configuration;
        bool canSkip;
    } cases[] = {
        {"mirrored, one item", configuration(DisplayMode::mirrored, {{a, withItems(3)}}, withItems(1)),
         false},
        {"mirrored, two items", configuration(DisplayMode::mirrored, {}, withItems(2)), true},
        {"only a disabled display with two",
         configuration(DisplayMode::individual, {{a, withItems(1)}, {b, withItems(2, true)}}), true},
        {"individual, one item each",
         configuration(DisplayMode::individual, {{a, withItems(1)}}, withItems(5)), false},
        {"empty", configuration(DisplayMode::individual), false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(PlayerControlsModel::canSkip(testCase.configuration), testCase.canSkip) << testCase.name;
    }
}

// The middle button shows pause only while something plays: a playing state with nothing queued, or
// only switched-off queues, offers to play.
TEST(PlayerControlsTest, PauseOnlyWhileSomethingPlays)
{
    const auto playing = [](PlayerConfiguration configuration) {
        configuration.playbackState = PlaybackState::playing;
        return configuration;
    };
    PlayerQueue switchedOff = withItems(2);
    switchedOff.isDisabled = true;
    const struct {
        const char* name;
        PlayerConfiguration configuration;
        bool isPlaying;
    } cases[] = {
        {"stopped, mirrored with items", configuration(DisplayMode::mirrored, {}, withItems(2)), false},
        {"playing, mirrored with items", playing(configuration(DisplayMode::mirrored, {}, withItems(1))),
         true},
        {"playing, empty mirrored queue", playing(configuration(DisplayMode::mirrored, {{a, withItems(2)}})),
         false},
        {"playing, mirrored queue switched off",
         playing(configuration(DisplayMode::mirrored, {}, switchedOff)), false},
        {"playing, no queue at all", playing(configuration(DisplayMode::individual)), false},
        {"playing, displays with empty queues",
         playing(
             configuration(DisplayMode::individual, {{a, withItems(0)}, {b, withItems(0)}}, withItems(2))),
         false},
        {"playing, only a switched-off display has items",
         playing(configuration(DisplayMode::individual, {{a, withItems(0)}, {b, withItems(2, true)}})),
         false},
        {"playing, one display on with items",
         playing(configuration(DisplayMode::individual, {{a, withItems(0)}, {b, withItems(1)}})), true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(PlayerControlsModel::isPlaying(testCase.configuration), testCase.isPlaying)
            << testCase.name;
    }
}

TEST(StatusLineTest, Parts)
{
    const struct {
        PlaybackMode mode;
        bool shuffled;
        StatusLine line;
    } cases[] = {
        {PlaybackMode::loops(1), false, {false, {}, false, false}},
        {PlaybackMode::loops(2), false, {true, QStringLiteral("Twice"), false, false}},
        {PlaybackMode::duration(300), true, {true, QStringLiteral("5 minutes"), true, true}},
        {PlaybackMode::loops(1), true, {false, {}, false, true}},
        {PlaybackMode::loops(5), false, {true, QStringLiteral("5×"), false, false}},
    };
    for (const auto& testCase : cases) {
        const StatusLine line = StatusLine::of(testCase.mode, testCase.shuffled);
        EXPECT_EQ(line, testCase.line) << testCase.mode.title().toStdString();
        EXPECT_EQ(line.isShown(), testCase.line.showsMode || testCase.line.showsShuffle);
    }
}

TEST(PlaybackModeOptionsTest, TitlesSymbolsAndTheCheckedOption)
{
    const QVariantList standard =
        PlaybackModeOptions::rows(PlaybackModeOptions::standard(), PlaybackMode::loops(1));
    QStringList titles;
    QStringList symbols;
    for (const QVariant& row : standard) {
        titles << row.toMap().value(QStringLiteral("title")).toString();
        symbols << row.toMap().value(QStringLiteral("symbol")).toString();
    }
    EXPECT_EQ(titles, QStringList({"Once", "Twice", "30 seconds", "1 minute", "5 minutes", "15 minutes",
                                   "30 minutes", "1 hour"}));
    EXPECT_EQ(symbols, QStringList({"arrow.trianglehead.clockwise", "repeat.1.circle",
                                    "30.arrow.trianglehead.clockwise", "60.arrow.trianglehead.clockwise",
                                    "timer", "timer", "timer", "timer"}));

    const auto checked = [](const PlaybackMode& mode) {
        QStringList result;
        for (const QVariant& row : PlaybackModeOptions::rows(PlaybackModeOptions::standard(), mode)) {
            if (row.toMap().value(QStringLiteral("checked")).toBool()) {
                result << row.toMap().value(QStringLiteral("title")).toString();
            }
        }
        return result;
    };
    EXPECT_EQ(checked(PlaybackMode::duration(120)), QStringList());
    EXPECT_EQ(checked(PlaybackMode::loops(30)), QStringList());
    EXPECT_EQ(checked(PlaybackMode::duration(30)), QStringList({"30 seconds"}));
    EXPECT_EQ(checked(PlaybackMode::duration(1)), QStringList());
    EXPECT_EQ(checked(PlaybackMode::loops(1)), QStringList({"Once"}));
    EXPECT_TRUE(PlaybackModeOptions::rows({}, PlaybackMode::loops(1)).isEmpty());
}

TEST(HUDBarStyleTest, OpacityByStateAndScheme)
{
    const struct {
        bool hovered, pressed, selected;
        double dark, light;
    } cases[] = {
        {false, false, false, 0, 0},     {true, false, false, 0.25, 0.75}, {false, false, true, 0.2, 0.75},
        {false, true, false, 0.5, 0.75}, {true, true, true, 0.5, 0.75},    {true, false, true, 0.2, 0.75},
    };
    for (const auto& testCase : cases) {
        EXPECT_DOUBLE_EQ(
            HUDBarStyle::backgroundOpacity(true, testCase.hovered, testCase.pressed, testCase.selected),
            testCase.dark);
        EXPECT_DOUBLE_EQ(
            HUDBarStyle::backgroundOpacity(false, testCase.hovered, testCase.pressed, testCase.selected),
            testCase.light);
    }
    // Only the pressed item changes its foreground.
    EXPECT_EQ(HUDBarStyle::foreground(false, true), QColor(Qt::black));
    EXPECT_EQ(HUDBarStyle::foreground(true, true), QColor(Qt::white));
    EXPECT_NEAR(HUDBarStyle::foreground(false, false).alphaF(), 0.85 * 0.9, 0.01);
    EXPECT_EQ(HUDBarStyle::cornerRadius(true), 6);
    EXPECT_EQ(HUDBarStyle::cornerRadius(false), 5);
    // Added in the dark, s + d - 1 in the light.
    EXPECT_NEAR(HUDBarStyle::composite(0.2, 0.2, true, 0.2), 0.2 + 0.09, 1e-9);
    EXPECT_NEAR(HUDBarStyle::composite(0.5, 0.5, false, 0.75), 0.25 * 0.5 + 0.75 * (0.5 - 0.12), 1e-9);
    EXPECT_NEAR(HUDBarStyle::composite(0.05, 0.05, false, 0.75), 0.25 * 0.05, 1e-9);
    // The grey blends with what it lies on; the opacity fades the whole over the bar.
    EXPECT_NEAR(HUDBarStyle::composite(0.5, 0.8, true, 0.2), 0.5 + 0.2 * (1.0 - 0.5), 1e-9);
    EXPECT_NEAR(HUDBarStyle::composite(0.9, 0.95, false, 0.75), 0.9 + 0.75 * (0.83 - 0.9), 1e-9);
}

TEST(IdealOrSmallerWidthTest, FittingWidth)
{
    const qreal any = std::numeric_limits<qreal>::infinity();
    EXPECT_EQ(IdealOrSmallerWidth::fittingWidth(200, any, 150), 150);
    EXPECT_EQ(IdealOrSmallerWidth::fittingWidth(200, any, 320), 200);
    EXPECT_EQ(IdealOrSmallerWidth::fittingWidth(200, 90, 150), 90);
}

TEST(DisplayModePanelPlacementTest, Frames)
{
    using Placement = DisplayModePanelPlacement;
    const Placement::Screen wide{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
    const Placement::Screen narrow{QRect(0, 0, 200, 600), QRect(0, 0, 200, 600)};
    const Placement::Screen left{QRect(0, 0, 1280, 720), QRect(0, 30, 1280, 690)};
    const Placement::Screen right{QRect(1280, 0, 1280, 720), QRect(1280, 0, 1280, 720)};
    const struct {
        const char* name;
        QRectF anchor;
        int height;
        QList<Placement::Screen> screens;
        int primary;
        QRect frame;
    } cases[] = {
        {"centred", QRectF(900, 1000, 40, 34), 200, {wide}, 0, QRect(790, 794, 260, 200)},
        {"50 px from the left", QRectF(30, 1000, 40, 34), 200, {wide}, 0, QRect(4, 794, 260, 200)},
        {"right edge", QRectF(1880, 1000, 40, 34), 200, {wide}, 0, QRect(1920 - 264, 794, 260, 200)},
        {"narrower than 268", QRectF(80, 500, 40, 34), 100, {narrow}, 0, QRect(200 - 264, 394, 260, 100)},
        {"two screens: the one above the button decides",
         QRectF(1300, 650, 40, 34),
         300,
         {left, right},
         0,
         QRect(1284, 344, 260, 300)},
        {"zero anchor", QRectF(), 120, {left, right}, 0, QRect(4, 720 - 6 - 120, 260, 120)},
        {"taller content keeps the bottom, unclamped above",
         QRectF(900, 100, 40, 34),
         500,
         {wide},
         0,
         QRect(790, 94 - 500, 260, 500)},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Placement::frame(testCase.anchor, testCase.height, testCase.screens, testCase.primary),
                  testCase.frame)
            << testCase.name;
    }
}

class HUDModelTest : public HUDTestFixture {};

TEST_F(HUDModelTest, PopoverRowsAndLastEnabled)
{
    PlayerConfiguration stored = configuration(DisplayMode::individual, {{studioId, withItems(1)}});
    stored.individual[studioId].sourcePlaylistId = QUuid::createUuid();
    stored.individual[studioId].playbackMode = PlaybackMode::loops(2);
    start(stored, {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId),
                   screen(QStringLiteral("eDP-1"), QStringLiteral("Built-in"), builtInId, 1280)});
    DisplayModePopoverModel popover(*players_);
    HUDDisplayMenuModel menu(*players_);
    popover.setInputs(DisplayMode::individual, menu.sortedItems(), players_->configuration());

    const QList<DisplayModePopoverModel::DisplayRow> rows = popover.displayRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("Built-in"));
    EXPECT_TRUE(rows[0].isBuiltIn);
    EXPECT_FALSE(rows[0].isPlaylistActive) << "a display without a queue";
    EXPECT_EQ(rows[0].playbackMode, PlaybackMode::loops(1));
    EXPECT_FALSE(rows[1].isBuiltIn);
    EXPECT_TRUE(rows[1].isPlaylistActive);
    EXPECT_EQ(rows[1].playbackMode, PlaybackMode::loops(2));
    EXPECT_EQ(popover.enabledDisplayCount(), 2);
    EXPECT_FALSE(rows[0].isLastEnabled);

    // One display left on: it is the last enabled; the switched-off one never is.
    PlayerConfiguration oneOn = players_->configuration();
    oneOn.individual[studioId].isDisabled = true;
    popover.setInputs(DisplayMode::individual, menu.sortedItems(), oneOn);
    EXPECT_TRUE(popover.displayRows()[0].isLastEnabled);
    EXPECT_FALSE(popover.displayRows()[1].isLastEnabled);
    PlayerConfiguration allOff = oneOn;
    allOff.individual[builtInId].isDisabled = true;
    popover.setInputs(DisplayMode::individual, {menu.sortedItems()[1]}, allOff);
    EXPECT_FALSE(popover.displayRows()[0].isLastEnabled);

    // An expanded display that leaves shows no open block; the state stays.
    popover.setInputs(DisplayMode::individual, menu.sortedItems(), players_->configuration());
    popover.toggleDisplayExpanded(studioId.toString(QUuid::WithoutBraces));
    popover.setInputs(DisplayMode::individual, {menu.sortedItems()[0]}, players_->configuration());
    EXPECT_FALSE(popover.displayRows()[0].isExpanded);
    EXPECT_EQ(popover.expandedDisplayID(), studioId);
}

TEST_F(HUDModelTest, ADisplayRowsHelpNamesWhatAClickDoesAndTheWayBack)
{
    start(configuration(DisplayMode::individual, {{studioId, withItems(1)}}),
          {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId),
           screen(QStringLiteral("eDP-1"), QStringLiteral("Built-in"), builtInId, 1280)});
    DisplayModePopoverModel popover(*players_);
    HUDDisplayMenuModel menu(*players_);
    const QString studio = studioId.toString(QUuid::WithoutBraces);
    const QString builtIn = builtInId.toString(QUuid::WithoutBraces);
    const auto help = [&](const QString& id) {
        return popover.displayRow(id).value("toggleHelp").toString();
    };
    const QString turnOff = QStringLiteral("Click to turn wallpapers off on this display.");
    const QString turnOn = QStringLiteral("Wallpapers are off on this display. Click to turn them on again.");

    popover.setInputs(DisplayMode::individual, menu.sortedItems(), players_->configuration());
    EXPECT_EQ(help(studio), turnOff);
    EXPECT_EQ(help(builtIn), turnOff);

    // A click turns the display off; its help then says so and how to turn it on again, and the other,
    // the last one on, offers nothing as its click does nothing.
    popover.toggleDisplay(studio);
    ASSERT_TRUE(players_->configuration().individual.value(studioId).isDisabled);
    popover.setInputs(DisplayMode::individual, menu.sortedItems(), players_->configuration());
    EXPECT_EQ(help(studio), turnOn);
    EXPECT_TRUE(help(builtIn).isEmpty());
    popover.toggleDisplay(studio);
    EXPECT_FALSE(players_->configuration().individual.value(studioId).isDisabled);
}

TEST_F(HUDModelTest, PopoverControlsReachTheSuite)
{
    const QString studio = studioId.toString(QUuid::WithoutBraces);
    const QString desk = deskId.toString(QUuid::WithoutBraces);
    start(configuration(DisplayMode::individual, {{studioId, queue({"a", "b"})}}),
          {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId),
           screen(QStringLiteral("DP-2"), QStringLiteral("Desk"), deskId, 1280)});
    HUDDisplayMenuModel menu(*players_);
    DisplayModePopoverModel& popover = *menu.popover();
    const auto refresh = [&] {
        settle();
        popover.setInputs(players_->configuration().mode, menu.sortedItems(), players_->configuration());
    };
    refresh();

    popover.selectDisplayOption(studio, 4);
    refresh();
    EXPECT_EQ(stored().individual[studioId].playbackMode, PlaybackMode::duration(300));
    popover.toggleDisplayShuffle(studio);
    refresh();
    EXPECT_TRUE(stored().individual[studioId].isShuffled);
    popover.toggleDisplayShuffle(studio);
    refresh();
    EXPECT_FALSE(stored().individual[studioId].isShuffled) << "the opposite of the published state";

    // A display without a queue: options change nothing, the switch gives it a queue.
    const PlayerConfiguration before = stored();
    popover.selectDisplayOption(desk, 1);
    popover.toggleDisplayShuffle(desk);
    refresh();
    EXPECT_EQ(stored(), before);
    popover.toggleDisplay(desk);
    refresh();
    ASSERT_TRUE(stored().individual.contains(deskId));
    EXPECT_TRUE(stored().individual[deskId].isDisabled);
    // Desk is off: Studio is the last one on, and its row ignores the tap.
    popover.toggleDisplay(studio);
    refresh();
    EXPECT_FALSE(stored().individual[studioId].isDisabled);

    popover.toggleDisplayMode();
    refresh();
    EXPECT_EQ(stored().mode, DisplayMode::mirrored);
    EXPECT_TRUE(popover.isMirrored());
    popover.selectMirroredOption(7);
    refresh();
    EXPECT_EQ(stored().mirrored.playbackMode, PlaybackMode::duration(3600));
    popover.toggleMirroredShuffle();
    refresh();
    EXPECT_TRUE(stored().mirrored.isShuffled);

    // The mirrored block stays open across a switch to individual and back.
    popover.toggleMirroredExpanded();
    popover.toggleDisplayMode();
    refresh();
    popover.toggleDisplayMode();
    refresh();
    EXPECT_TRUE(popover.mirroredExpanded());
}

TEST_F(HUDModelTest, AnEqualRepublishChangesNothing)
{
    PlayerConfiguration playing = configuration(DisplayMode::individual, {{studioId, queue({"a", "b"})}});
    start(playing, {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId),
                    screen(QStringLiteral("DP-2"), QStringLiteral("Desk"), deskId, 1280)});
    PlayerBarModel bar(*players_, playlists_.get());
    PlayerControlsModel controls(*players_, playlists_.get());
    HUDDisplayMenuModel menu(*players_);
    ASSERT_EQ(bar.rowCount(), 2);
    QSignalSpy inserted(&bar, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&bar, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&bar, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&bar, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&bar, &QAbstractItemModel::modelReset);
    QSignalSpy playingChanged(&controls, &PlayerControlsModel::isPlayingChanged);
    QSignalSpy skipChanged(&controls, &PlayerControlsModel::canSkipChanged);
    QSignalSpy symbolChanged(&menu, &HUDDisplayMenuModel::displayModeChanged);

    for (int i = 0; i < 3; ++i) {
        players_->setConfiguration(players_->configuration());
        players_->update();
        players_->setSelectedPlayerID(players_->selectedPlayerID());
    }
    for (QSignalSpy* spy :
         {&inserted, &removed, &moved, &changed, &reset, &playingChanged, &skipChanged, &symbolChanged}) {
        EXPECT_EQ(spy->count(), 0) << spy->signal().toStdString();
    }

    // A real change moves, never resets: Desk switched off leaves one row.
    players_->togglePlayerDisabled(deskId);
    settle();
    EXPECT_EQ(bar.rowCount(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(HUDModelTest, TabsFollowTheManagers)
{
    Playlist evening(QStringLiteral("Evening"), {item(QStringLiteral("a"))});
    PlayerQueue fromPlaylist = queue({"a"});
    fromPlaylist.sourcePlaylistId = evening.id;
    start(configuration(DisplayMode::individual, {{studioId, fromPlaylist}}),
          {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId)}, {evening});
    PlayerBarModel bar(*players_, playlists_.get());
    ASSERT_EQ(bar.rowCount(), 1);
    const QModelIndex tab = bar.index(0);
    EXPECT_EQ(bar.data(tab, PlayerBarModel::DisplayNameRole).toString(), QStringLiteral("Studio"));
    EXPECT_EQ(bar.data(tab, PlayerBarModel::SubtitleRole).toString(), QStringLiteral("Evening"));

    // A rename shows at once; a deletion falls back to the item's title.
    playlists_->rename(playlists_->playlists().first(), QStringLiteral("Night"));
    settle();
    EXPECT_EQ(bar.data(tab, PlayerBarModel::SubtitleRole).toString(), QStringLiteral("Night"));
    playlists_->delete_(playlists_->playlists().first());
    settle();
    EXPECT_NE(bar.data(bar.index(0), PlayerBarModel::SubtitleRole).toString(), QStringLiteral("Night"));

    // Mirrored: one tab named for all displays.
    players_->setDisplayMode(DisplayMode::mirrored);
    settle();
    ASSERT_EQ(bar.rowCount(), 1);
    EXPECT_TRUE(bar.isMirrored());
    EXPECT_EQ(bar.data(bar.index(0), PlayerBarModel::DisplayNameRole).toString(),
              QStringLiteral("All Displays"));
}

// The wallpaper agent says in the shared suite what it cannot play; the tab says so until it plays.
TEST_F(HUDModelTest, TabsShowWhatTheAgentCannotPlay)
{
    start(configuration(DisplayMode::individual, {{studioId, queue({"a"})}}),
          {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId)});
    PlayerBarModel bar(*players_, playlists_.get());
    ASSERT_EQ(bar.rowCount(), 1);
    const QString playing = bar.data(bar.index(0), PlayerBarModel::SubtitleRole).toString();
    QSignalSpy changed(&bar, &QAbstractItemModel::dataChanged);

    // The agent's write reaches this process through the suite's file watch, in its own time.
    const auto subtitle = [&] { return bar.data(bar.index(0), PlayerBarModel::SubtitleRole).toString(); };
    const QString failure = QStringLiteral("Cannot play Title a: The file is missing");
    suite_.set(SharedSettings::error(), std::optional<QString>(failure));
    EXPECT_TRUE(processEventsUntil([&] { return subtitle() == failure; })) << subtitle().toStdString();
    settle();
    EXPECT_EQ(changed.count(), 1);

    suite_.set(SharedSettings::error(), std::nullopt);
    EXPECT_TRUE(processEventsUntil([&] { return subtitle() == playing; })) << subtitle().toStdString();
}

TEST_F(HUDModelTest, PlayerControlsFollowAndAct)
{
    start(configuration(DisplayMode::mirrored, {}, queue({"a", "b"})),
          {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId)});
    PlayerControlsModel controls(*players_, playlists_.get());
    EXPECT_TRUE(controls.canSkip());
    EXPECT_EQ(controls.playPauseSymbol(), QStringLiteral("play.fill"));
    controls.togglePlayback();
    EXPECT_EQ(controls.playPauseSymbol(), QStringLiteral("pause.fill"))
        << "published before the call returns";
    EXPECT_EQ(stored().playbackState, PlaybackState::playing);
    controls.togglePlayback();
    EXPECT_FALSE(controls.isPlaying());
}

// A stored "playing" with nothing queued, as a first run without a wallpaper leaves it, shows play; the
// first item queued turns it to pause.
TEST_F(HUDModelTest, TheButtonOffersToPlayWhileNothingIsQueued)
{
    PlayerConfiguration nothing = configuration(DisplayMode::mirrored);
    nothing.playbackState = PlaybackState::playing;
    start(nothing, {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId)});
    PlayerControlsModel controls(*players_, playlists_.get());
    EXPECT_FALSE(controls.isPlaying());
    EXPECT_EQ(controls.playPauseSymbol(), QStringLiteral("play.fill"));

    QSignalSpy playingChanged(&controls, &PlayerControlsModel::isPlayingChanged);
    Playlist evening(QStringLiteral("Evening"), {item(QStringLiteral("a"))});
    playlists_->activate(evening);
    EXPECT_TRUE(processEventsUntil([&] { return controls.isPlaying(); }));
    EXPECT_EQ(controls.playPauseSymbol(), QStringLiteral("pause.fill"));
    EXPECT_EQ(playingChanged.count(), 1);
}

TEST_F(HUDModelTest, TheMenuRebuildsItsPanelOnlyWhileItShows)
{
    const ScreenInfo studio = screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId);
    const ScreenInfo desk = screen(QStringLiteral("DP-2"), QStringLiteral("desk"), deskId, 1280);
    const ScreenInfo atelier = screen(QStringLiteral("eDP-1"), QStringLiteral("Atelier"), builtInId, 2560);
    start(configuration(DisplayMode::individual), {desk, studio});
    HUDDisplayMenuModel menu(*players_);
    QQuickItem content;
    content.setImplicitHeight(120);
    menu.setContent(&content);
    EXPECT_EQ(menu.symbolName(), QStringLiteral("display"));
    EXPECT_EQ(menu.anchorFrame(), QRectF()) << "no marker in a window";
    QSignalSpy rebuilt(menu.popover(), &DisplayModePopoverModel::changed);
    QSignalSpy showing(&menu, &HUDDisplayMenuModel::isShowingChanged);

    // Closed: a change of mode, configuration or displays rebuilds nothing and shows nothing.
    screens_.setScreens({desk, studio, atelier});
    players_->setDisplayMode(DisplayMode::mirrored);
    settle();
    EXPECT_EQ(menu.symbolName(), QStringLiteral("display.2"));
    players_->setDisplayMode(DisplayMode::individual);
    settle();
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(showing.count(), 0);
    EXPECT_FALSE(menu.panelController()->panel().isVisible());

    // Open: names in plain string order, upper case first.
    menu.toggle();
    EXPECT_TRUE(menu.isShowing());
    EXPECT_EQ(menu.popover()->displayIds(),
              QStringList({builtInId.toString(QUuid::WithoutBraces), studioId.toString(QUuid::WithoutBraces),
                           deskId.toString(QUuid::WithoutBraces)}));
    ASSERT_TRUE(processEventsUntil([&] { return menu.panelController()->panel().opacity() == 1.0; }));

    // A display leaving, and a switch of mode, rebuild the open panel at once, without a fade.
    const int before = rebuilt.count();
    screens_.setScreens({desk, atelier});
    const QStringList remaining{builtInId.toString(QUuid::WithoutBraces),
                                deskId.toString(QUuid::WithoutBraces)};
    EXPECT_TRUE(processEventsUntil([&] { return menu.popover()->displayIds() == remaining; }));
    EXPECT_GT(rebuilt.count(), before);
    players_->setDisplayMode(DisplayMode::mirrored);
    settle();
    EXPECT_EQ(menu.symbolName(), QStringLiteral("display.2"));
    EXPECT_EQ(menu.popover()->isMirrored(), true);
    EXPECT_EQ(menu.panelController()->panel().opacity(), 1.0);
    EXPECT_TRUE(menu.isShowing());
    EXPECT_EQ(showing.count(), 1);

    menu.toggle();
    EXPECT_FALSE(menu.isShowing());
}

TEST_F(HUDModelTest, PanelStates)
{
    start(configuration(DisplayMode::individual), {});
    DisplayModePanelController controller;
    QQuickItem content;
    content.setImplicitHeight(120);
    QSignalSpy showing(&controller, &DisplayModePanelController::isShowingChanged);

    controller.hide();
    EXPECT_EQ(showing.count(), 0) << "hide while hidden";
    EXPECT_FALSE(controller.panel().isVisible());

    controller.show(&content, QRectF(600, 600, 40, 34));
    EXPECT_TRUE(controller.isShowing());
    EXPECT_TRUE(controller.panel().isVisible());
    EXPECT_EQ(controller.panel().height(), 120);
    EXPECT_EQ(controller.panel().geometry().bottom() + 1, 600 - 6);

    // A refresh neither fades nor changes the state.
    ASSERT_TRUE(processEventsUntil([&] { return controller.panel().opacity() == 1.0; }));
    controller.show(&content, QRectF(600, 600, 40, 34));
    EXPECT_EQ(controller.panel().opacity(), 1.0);
    EXPECT_EQ(showing.count(), 1);

    // Growth at once, bottom fixed; shrinking waits for the animation's end.
    const int bottom = controller.panel().geometry().bottom();
    controller.contentSizeDidChange(300, true);
    EXPECT_EQ(controller.panel().height(), 300);
    EXPECT_EQ(controller.panel().geometry().bottom(), bottom);
    controller.contentSizeDidChange(200, true);
    EXPECT_EQ(controller.panel().height(), 300);
    controller.contentSizeDidChange(200, false);
    EXPECT_EQ(controller.panel().height(), 200);
    EXPECT_EQ(controller.panel().geometry().bottom(), bottom);

    // A show during the fade-out stays shown once the old fade would have ended.
    controller.hide();
    EXPECT_FALSE(controller.isShowing());
    controller.show(&content, QRectF(600, 600, 40, 34));
    // The fade-in's end is also where the stopped fade-out's completion would have come.
    ASSERT_TRUE(processEventsUntil([&] { return controller.panel().opacity() == 1.0; }));
    settle();
    EXPECT_TRUE(controller.isShowing());
    EXPECT_TRUE(controller.panel().isVisible());
    EXPECT_EQ(controller.panel().opacity(), 1.0);

    controller.hide();
    ASSERT_TRUE(processEventsUntil([&] { return !controller.panel().isVisible(); }));
    EXPECT_EQ(controller.panel().opacity(), 1.0) << "ready for the next fade-in";
}

} // namespace
