#include "CollectionGridFetcher.h"
#include "FixturePagedSource.h"
#include "ManualClock.h"
#include "PaginatedCollectionGridState.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The fixture source resumes from its delay through a queued signal.
void pass(ManualClock& clock, int milliseconds)
{
    clock.advance(milliseconds);
    QCoreApplication::processEvents();
}

// A source of 1,000 items in pages of 60, each page 100 ms after it is asked for.
class CollectionGridFetcherTest : public ::testing::Test {
protected:
    CollectionGridFetcherTest()
    {
        source.setProperty("delay", 100);
        source.setProperty("total", 1000);
        fetcher.setSource(&source);
    }

    int rows() const { return source.items()->rowCount(); }
    // Triggers a fetch at `distance` and lets it finish.
    void fetchAt(double distance)
    {
        fetcher.evaluate(distance);
        ASSERT_TRUE(fetcher.loading()) << distance;
        pass(clock, 100);
        ASSERT_FALSE(fetcher.loading());
    }

    ManualClock clock;
    FixturePagedSource source{nullptr, clock};
    CollectionGridFetcher fetcher;
};

} // namespace

TEST_F(CollectionGridFetcherTest, TriggersOnlyPastFiftyPointsFromTheLastTrigger)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // From the initial trigger distance 0 the first fetch needs more than 50 points into the reserved space.
    for (const double distance : {48.0, 0.0, -50.0, nan}) {
        fetcher.evaluate(distance);
        EXPECT_FALSE(fetcher.loading()) << distance;
    }
    fetchAt(-50.001);
    EXPECT_EQ(fetcher.lastLoadOffset(), -50.001);
    EXPECT_EQ(rows(), 60);
    // Exactly 50 from the last trigger does not fetch, more does, up to 0.8 loading-row heights.
    fetcher.evaluate(-0.001);
    EXPECT_FALSE(fetcher.loading());
    fetchAt(0);
    fetcher.evaluate(51);
    EXPECT_FALSE(fetcher.loading()) << "above 0.8 × 60";
    fetcher.setLoadMoreViewHeight(100);
    fetchAt(60);
    EXPECT_EQ(rows(), 180);
}

TEST_F(CollectionGridFetcherTest, OneFetchAtATimeAndAThrowingOneEndsIdle)
{
    QSignalSpy finished(&fetcher, &CollectionGridFetcher::fetchFinished);
    fetcher.evaluate(-100);
    fetcher.evaluate(-300);
    pass(clock, 100);
    EXPECT_EQ(source.loadCount(), 1);

    source.setProperty("failAfter", 1);
    fetcher.evaluate(-200);
    ASSERT_TRUE(fetcher.loading());
    pass(clock, 100);
    EXPECT_FALSE(fetcher.loading());
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished.at(1).at(0).toBool(), true);
    EXPECT_EQ(rows(), 60);
}

TEST_F(CollectionGridFetcherTest, ANewListStartsTheTriggerDistanceOver)
{
    fetchAt(-100);
    fetchAt(-40);
    EXPECT_EQ(fetcher.lastLoadOffset(), -40);
    // A reload empties the list: a short first page at about the old distance may ask again.
    auto reload = source.reload();
    EXPECT_EQ(fetcher.lastLoadOffset(), 0);
    pass(clock, 100);
    EXPECT_EQ(rows(), 60);
    fetchAt(-60);

    // Another first item also starts over.
    QStandardItemModel* model = static_cast<QStandardItemModel*>(source.items());
    model->setData(model->index(0, 0), QStringLiteral("other"), Qt::UserRole + 1);
    EXPECT_EQ(fetcher.lastLoadOffset(), 0);
}

TEST_F(CollectionGridFetcherTest, FirstAppearanceFetchesOnlyAnEmptyListWithMoreToCome)
{
    fetcher.loadIfEmpty();
    EXPECT_TRUE(fetcher.loading());
    EXPECT_EQ(fetcher.lastLoadOffset(), 0);
    pass(clock, 100);
    fetcher.loadIfEmpty();
    EXPECT_FALSE(fetcher.loading()) << "not empty";

    FixturePagedSource exhausted{nullptr, clock};
    exhausted.setProperty("total", 0);
    fetcher.setSource(&exhausted);
    EXPECT_FALSE(fetcher.canLoadMore());
    fetcher.loadIfEmpty();
    fetcher.evaluate(-500);
    EXPECT_FALSE(fetcher.loading());
}

TEST(PaginatedCollectionGridState, EmptyStateOnlyAfterAFinishedFirstLoadWithAllTexts)
{
    ManualClock clock;
    FixturePagedSource source{nullptr, clock};
    source.setProperty("total", 0);
    source.setProperty("delay", 100);
    PaginatedCollectionGridState state;
    state.setSource(&source);
    state.setHasEmptyStateTexts(true);
    EXPECT_FALSE(state.showsEmptyState()) << "before the first load";
    state.start();
    EXPECT_TRUE(state.hasLoadedInitialData());
    EXPECT_FALSE(state.showsEmptyState()) << "while it loads";
    state.start();
    pass(clock, 100);
    EXPECT_EQ(source.loadCount(), 1);
    EXPECT_TRUE(state.showsEmptyState());
    state.setHasEmptyStateTexts(false);
    EXPECT_FALSE(state.showsEmptyState());
}

TEST(PaginatedCollectionGridState, FirstLoadAndAnEarlyLoadMoreTogetherLoadOnePage)
{
    ManualClock clock;
    FixturePagedSource source{nullptr, clock};
    source.setProperty("delay", 100);
    PaginatedCollectionGridState state;
    state.setSource(&source);
    CollectionGridFetcher fetcher;
    fetcher.setSource(&source);
    state.start();
    fetcher.loadIfEmpty();
    pass(clock, 100);
    EXPECT_EQ(source.items()->rowCount(), 60);
    EXPECT_EQ(source.loadCount(), 1);
    EXPECT_FALSE(fetcher.loading());
    EXPECT_FALSE(state.showsEmptyState());
}

TEST(PaginatedCollectionGridState, TheFirstLoadWaitsForTheGridToBeShownAndForItsSource)
{
    ManualClock clock;
    FixturePagedSource source{nullptr, clock};
    {
        PaginatedCollectionGridState state;
        state.setSource(&source);
        QCoreApplication::processEvents();
        EXPECT_EQ(source.items()->rowCount(), 0) << "loaded before it was shown";
        EXPECT_FALSE(state.hasLoadedInitialData());
    }
    PaginatedCollectionGridState late;
    late.start();
    EXPECT_FALSE(late.hasLoadedInitialData());
    late.setSource(&source);
    EXPECT_TRUE(late.hasLoadedInitialData());
    QCoreApplication::processEvents();
    EXPECT_EQ(source.items()->rowCount(), 60) << "a source that came after the grid was shown";
    late.setSource(nullptr);
    late.setSource(&source);
    EXPECT_EQ(source.loadCount(), 1);
}

TEST(PaginatedCollectionGridState, AThrowingFirstLoadLooksLikeAnEmptyResult)
{
    ManualClock clock;
    FixturePagedSource source{nullptr, clock};
    source.setProperty("failAfter", 0);
    PaginatedCollectionGridState state;
    state.setSource(&source);
    state.setHasEmptyStateTexts(true);
    state.start();
    EXPECT_FALSE(source.isLoading());
    EXPECT_TRUE(state.showsEmptyState());
}

TEST_F(CollectionGridFetcherTest, AFetchThatAddsNothingWaitsForTheDistanceToMove)
{
    source.setProperty("pageSize", 0);
    fetchAt(-60);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(fetcher.canLoadMore());
    for (const double distance : {-60.0, -100.0, -10.0}) {
        fetcher.evaluate(distance);
        EXPECT_FALSE(fetcher.loading()) << distance;
    }
    fetchAt(-110.5);
    EXPECT_EQ(source.loadCount(), 2);
}
