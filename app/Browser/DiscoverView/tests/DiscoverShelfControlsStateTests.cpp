/*
 * Checks the state behind the shelf arrow controls: the static functions that turn frames and
 * scroll positions into values, and the object that tracks which shelf the pointer is over. Shelf
 * frames arrive in window coordinates and the pointer in host coordinates, so the host origin
 * links the two. Counters reveal whether an update was taken as a real change or ignored as
 * jitter.
 */
#include "DiscoverShelfControlsState.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

DiscoverShelfControlsSource source(const QString& id, const QRectF& frame, bool left = true,
                                   bool right = true)
{
    return {id, frame, left, right};
}

} // namespace

TEST(DiscoverShelfControls, FrameReportsAreRoundedToHalfPointsAndNeedAMove)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QRectF frame;
        bool scrolling;
        bool left;
        bool right;
        std::optional<QRectF> reported;
    };
    // Coordinates go to the nearest half point: 10.24 doubled is 20.48, which rounds to 20 and
    // gives 10, while 10.3 gives 20.6, then 21 and 10.5. No report is made when neither direction
    // can move, while scrolling, for a frame without width, or when a coordinate is not a number.
    const QList<Case> cases{
        {{10.2, 0, 300, 200}, false, true, false, QRectF(10, 0, 300, 200)},
        {{10.24, 0, 300, 200}, false, true, false, QRectF(10, 0, 300, 200)},
        {{10.3, 0, 300, 200}, false, false, true, QRectF(10.5, 0, 300, 200)},
        {{10, 0, 300, 200}, false, false, false, std::nullopt},
        {{10, 0, 300, 200}, true, true, true, std::nullopt},
        {{10, 0, 0, 200}, false, true, true, std::nullopt},
        {{nan, 0, 300, 200}, false, true, true, std::nullopt},
    };
    for (const Case& item : cases) {
        const auto report = DiscoverShelfControlsState::frameReport(QStringLiteral("s"), item.frame,
                                                                    item.scrolling, item.left, item.right);
        EXPECT_EQ(report.has_value(), item.reported.has_value()) << item.frame.x();
        if (report && item.reported) {
            EXPECT_EQ(report->frame, *item.reported);
        }
    }
}

TEST(DiscoverShelfControls, NavigationStateFromTheScroll)
{
    struct Case {
        int count;
        double offset;
        double visibleMaxX;
        double contentWidth;
        DiscoverShelfScrollNavigationState state;
    };
    // One card takes 240 + 12 = 252, so an offset of 378 is 1.5 cards and rounds up to index 2;
    // the far offset is held at the last index, 9. Left needs an offset above 1, and right needs
    // more than 1 of content beyond the visible edge: 999 of 1000 is not enough, 998.5 is. An
    // infinite offset falls back to index 0.
    const QList<Case> cases{
        {0, 500, 1000, 3000, {0, false, false}},
        {10, 1, 1000, 3000, {0, false, true}},
        {10, 1.5, 1000, 3000, {0, true, true}},
        {10, 378, 1378, 3000, {2, true, true}},
        {10, 99999, 3000, 3000, {9, true, false}},
        {10, 0, 1000, 1000, {0, false, false}},
        {10, 0, 1000, 800, {0, false, false}},
        {10, 0, 999, 1000, {0, false, false}},
        {10, 0, 998.5, 1000, {0, false, true}},
        {10, std::numeric_limits<double>::infinity(), 998.5, 1000, {0, true, true}},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(DiscoverShelfControlsState::navigationState(item.count, item.offset, 240, 12,
                                                              item.visibleMaxX, item.contentWidth),
                  item.state)
            << item.offset;
    }
}

TEST(DiscoverShelfControls, ExclusionFramesCoverTheButtonsAtMost72High)
{
    // Each button area is 64 wide at its edge, so the right one starts at 1000 - 64 = 936. In a
    // frame 100 high the 72 high area is centred, at 100 + (100 - 72) / 2 = 114; a frame only 50
    // high is covered in full.
    const QList<std::tuple<QRectF, bool, bool, QList<QRectF>>> cases{
        {{0, 100, 1000, 100}, true, true, {{0, 114, 64, 72}, {936, 114, 64, 72}}},
        {{0, 100, 1000, 50}, false, true, {{936, 100, 64, 50}}},
        {{0, 100, 1000, 50}, true, false, {{0, 100, 64, 50}}},
    };
    for (const auto& [frame, left, right, expected] : cases) {
        EXPECT_EQ(DiscoverShelfControlsState::exclusionFrames(frame, source("s", frame, left, right)),
                  expected);
    }
}

TEST(DiscoverShelfControls, ThePointerPicksTheNearestShelfAndOnlyVisibleChangesAnnounce)
{
    DiscoverShelfControlsState state;
    state.updateHostGlobalOrigin({0, 50});
    state.updateSource("a", source("a", {0, 100, 1000, 200}));
    state.updateSource("b", source("b", {0, 250, 1000, 200}));
    // Adding shelves changes nothing visible while there is no pointer, so the count stays at
    // zero.
    EXPECT_EQ(state.changeCount(), 0);
    // Host coordinates: y 240 is 290 in the window, inside both; b's centre (350) is nearer than a's (200).
    state.updatePointerLocation(QPointF(500, 240));
    EXPECT_EQ(state.hoveredSectionID(), QStringLiteral("b"));
    EXPECT_EQ(state.changeCount(), 1);
    const QList<DiscoverShelfControlsSource> visible =
        DiscoverShelfControlsState::visibleControls(state.sources(), state.hoveredSectionID(), {0, 50});
    ASSERT_EQ(visible.size(), 1);
    // The frame comes back in host coordinates: the window y of 250 less the origin's 50 gives
    // 200.
    EXPECT_EQ(visible.first().frame, QRectF(0, 200, 1000, 200));
    // Moves inside the shelf, jitter of another shelf: nothing to announce.
    state.updatePointerLocation(QPointF(600, 250));
    state.updateSource("a", source("a", {0.2, 100, 1000, 200}));
    EXPECT_EQ(state.changeCount(), 1);
    // The hovered shelf goes: removed inside the animation, a now under the pointer.
    state.updateSource("b", std::nullopt);
    EXPECT_EQ(state.hoveredSectionID(), QStringLiteral("a"));
    EXPECT_TRUE(state.removalAnimated());
    // The pointer leaves: hidden at once.
    state.updatePointerLocation(std::nullopt);
    EXPECT_FALSE(state.hoveredSectionID());
    EXPECT_FALSE(state.removalAnimated());
    EXPECT_EQ(state.changeCount(), 3);
}

TEST(DiscoverShelfControls, ExclusionFramesAreStoredOnlyWhenTheyMoveHalfAPoint)
{
    DiscoverShelfControlsState state;
    state.updateShelfControlExclusionFrames({{0, 0, 64, 72}});
    // A shift of 0.3 is ignored and the stored frame stays at 0, so the later 0.5 is measured from
    // there and counts. Clearing the list is a change too, which makes three.
    state.updateShelfControlExclusionFrames({{0.3, 0, 64, 72}});
    EXPECT_EQ(state.exclusionFrameUpdateCount(), 1);
    state.updateShelfControlExclusionFrames({{0.5, 0, 64, 72}});
    state.updateShelfControlExclusionFrames({});
    EXPECT_EQ(state.exclusionFrameUpdateCount(), 3);
    EXPECT_TRUE(state.exclusionFrames().isEmpty());
}
