#include "NavigationScrollTracking.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct Reports {
    explicit Reports(NavigationScrollTracking& tracking)
        : offsets(&tracking, &NavigationScrollTracking::scrollOffsetChanged),
          scrollBacks(&tracking, &NavigationScrollTracking::scrollBackRequested)
    {
    }
    qreal lastOffset() const { return offsets.last().first().toReal(); }
    QSignalSpy offsets;
    QSignalSpy scrollBacks;
};

} // namespace

TEST(NavigationScrollTracking, TheTitleShowsStrictlyPastTheThreshold)
{
    NavigationScrollTracking tracking;
    tracking.setTitle(QStringLiteral("Discover"));
    struct Step {
        qreal offset;
        bool shows;
    };
    for (const Step& step : {Step{0, false}, Step{46, false}, Step{46.5, true}, Step{46, false},
                             Step{qQNaN(), false}, Step{300, true}}) {
        tracking.handleScrollOffsetChange(step.offset);
        EXPECT_EQ(tracking.showTitle(), step.shows) << step.offset;
        EXPECT_EQ(tracking.navigationTitle(), step.shows ? QStringLiteral("Discover") : QString());
    }
    tracking.setTitleThreshold(510.6);
    tracking.handleScrollOffsetChange(500);
    EXPECT_FALSE(tracking.showTitle());
}

TEST(NavigationScrollTracking, ALockHoldsTheOffsetItBeganAt)
{
    NavigationScrollTracking tracking;
    Reports reports(tracking);
    tracking.handleScrollOffsetChange(120);
    tracking.setScrollLocked(true);
    ASSERT_EQ(tracking.lockedOffset(), 120);

    tracking.handleScrollOffsetChange(120.4);
    EXPECT_EQ(reports.scrollBacks.count(), 0);
    EXPECT_EQ(reports.lastOffset(), 120);
    tracking.handleScrollOffsetChange(121);
    ASSERT_EQ(reports.scrollBacks.count(), 1);
    EXPECT_EQ(reports.scrollBacks.last().first().toReal(), 120);
    EXPECT_EQ(reports.lastOffset(), 120);
    EXPECT_EQ(tracking.latestOffset(), 120);
    EXPECT_TRUE(tracking.showTitle());

    tracking.setScrollLocked(false);
    EXPECT_FALSE(tracking.lockedOffset());
    tracking.handleScrollOffsetChange(300);
    EXPECT_EQ(reports.lastOffset(), 300);
    tracking.setScrollLocked(true);
    tracking.handleScrollOffsetChange(280);
    EXPECT_EQ(reports.scrollBacks.last().first().toReal(), 300);
}

TEST(NavigationScrollTracking, LockedFromTheStartHoldsTheLatestOffset)
{
    NavigationScrollTracking tracking;
    Reports reports(tracking);
    tracking.classBegin();
    tracking.setScrollLocked(true);
    tracking.componentComplete();
    EXPECT_FALSE(tracking.lockedOffset());
    tracking.handleScrollOffsetChange(80);
    ASSERT_EQ(reports.scrollBacks.count(), 1);
    EXPECT_EQ(reports.scrollBacks.last().first().toReal(), 0);
    EXPECT_EQ(reports.lastOffset(), 0);
}
