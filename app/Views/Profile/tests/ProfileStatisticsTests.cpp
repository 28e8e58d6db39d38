/*
 * Tests the points of a profile and the cached read of the latest stats period behind them.
 * compute() is checked alone as plain arithmetic; calculate() and fetchLatestPeriodStats() run
 * against a temporary SQLite database through faults_, which records queries and can fail them.
 * The cache takes its time from clock_, so expiry is tested by advancing that clock instead of
 * waiting. addPeriod() writes to the database directly, past the fault layer.
 */
#include "AwaitTask.h"
#include "CloudAsyncDatabase.h"
#include "FaultInjectingCloudDatabase.h"
#include "ManualClock.h"
#include "PeriodStatsRecord.h"
#include "ProfileStatistics.h"
#include "SqliteCloudDatabase.h"
#include "StandardOutput.h"
#include "TemporaryFolderTest.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Result = ProfileStatistics::Result;
using Inputs = ProfileStatistics::Inputs;
constexpr qint64 maximum = std::numeric_limits<qint64>::max();

class ProfileStatisticsTest : public TemporaryFolderTest {
protected:
    ProfileStatisticsTest()
        : database_(path(QStringLiteral("cloud"))), faults_(database_), async_(faults_), cache_(clock_),
          statistics_(async_, cache_)
    {
        database_.setAdministratorRecordNames({database_.currentUserRecordID().recordName});
        StandardOutput::setSink([this](const QString& line) { printed_.append(line); });
    }
    ~ProfileStatisticsTest() override { StandardOutput::setSink({}); }

    void addPeriod(const QString& identifier, const StatsPeriodCache::StatsMap& stats)
    {
        PeriodStatsRecord record(QStringLiteral("period-") + identifier);
        record.setStats(stats);
        // Each period its own creation millisecond, so that the newest is the last saved.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        while (QDateTime::currentMSecsSinceEpoch() == before) {
        }
        database_.save(record.record());
    }

    int queries() const
    {
        const auto operations = faults_.operations();
        return int(std::count_if(operations.cbegin(), operations.cend(),
                                 [](const auto& operation) { return operation.name == "query"; }));
    }

    // Several members are handed to later ones: clock_ to cache_, then async_ and cache_ to
    // statistics_. Construction follows the declaration order, so moving one could pass on an
    // object not yet built.
    SqliteCloudDatabase database_;
    FaultInjectingCloudDatabase faults_;
    CloudAsyncDatabase async_;
    ManualClock clock_;
    StatsPeriodCache cache_;
    ProfileStatistics statistics_;
    QStringList printed_;
};

TEST_F(ProfileStatisticsTest, thePointsFollowTheFormulaInEachCase)
{
    // One submission gives 50 points and A's values 4 and 2 give 20 each: 50 + 20 + 20 = 90. B has
    // no entry and adds nothing; C has one but isn't among the inputs. In the second case three
    // submissions without a published vistrel earn nothing, leaving 2 + 1 = 3.
    const StatsPeriodCache::StatsMap period{{"A", {4, 2}}, {"C", {9, 9}}};
    const struct {
        const char* name;
        Inputs inputs;
        bool withPeriod;
        Result expected;
    } cases[] = {
        {"A counts, C is ignored, B counts zero", {1, {"A", "B"}, 0, 0}, true, {90, 2, 4, 0, 0, true}},
        {"no published vistrels: no submission term", {3, {}, 2, 1}, false, {3, 0, 0, 2, 1, true}},
        {"sums stop at the limit", {maximum, {"A"}, maximum, maximum}, true, {maximum, 2, 4, maximum, maximum, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileStatistics::compute(c.inputs, c.withPeriod ? &period : nullptr), c.expected);
    }
    // Adding two maxima would overflow a signed integer, which is undefined in C++, so the limit
    // has to be applied before the addition.
    const StatsPeriodCache::StatsMap huge{{"A", {maximum, maximum}}, {"B", {maximum, maximum}}};
    const Result saturated = ProfileStatistics::compute({0, {"A", "B"}, 0, 0}, &huge);
    EXPECT_EQ(saturated.likes, maximum);
    EXPECT_EQ(saturated.downloads, maximum);
    EXPECT_EQ(saturated.points, maximum);
}

TEST_F(ProfileStatisticsTest, withoutAPeriodTheFallbackIsPrintedAndStillComplete)
{
    const Result result = awaitTask(statistics_.calculate({2, {"A"}, 3, 1}));
    // Two submissions give 100, and the last two inputs add 3 and 1. A missing period is an
    // answer, not a failed read, so the result counts as complete.
    EXPECT_EQ(result, (Result{104, 0, 0, 3, 1, true}));
    ASSERT_EQ(printed_.size(), 1);
    EXPECT_TRUE(printed_[0].startsWith("Failed to calculate stats: ")) << printed_[0].toStdString();
    EXPECT_TRUE(printed_[0].contains("No stats period found")) << printed_[0].toStdString();
}

TEST_F(ProfileStatisticsTest, aFailedReadFallsBackAndIsMarkedIncomplete)
{
    addPeriod("2026-01-01", {{"A", {4, 2}}});
    faults_.failQueryPage(1, CloudError(CloudError::Code::networkUnavailable, "offline"));
    const Result result = awaitTask(statistics_.calculate({2, {"A"}, 3, 1}));
    // The same 104 points as without a period, but marked incomplete because the read itself
    // failed.
    EXPECT_EQ(result, (Result{104, 0, 0, 3, 1, false}));
    EXPECT_EQ(printed_.size(), 1);
    // Nothing was cached: the next calculation queries again and gets the period.
    EXPECT_EQ(awaitTask(statistics_.calculate({2, {"A"}, 3, 1})), (Result{100 + 20 + 20 + 4, 2, 4, 3, 1, true}));
}

TEST_F(ProfileStatisticsTest, aUserWithoutPublishedVistrelsCostsNoQuery)
{
    addPeriod("2026-01-01", {{"A", {4, 2}}});
    faults_.clearOperations();
    // Without vistrels the period couldn't change the result, so it isn't read: 2 + 1 = 3 points.
    EXPECT_EQ(awaitTask(statistics_.calculate({3, {}, 2, 1})).points, 3);
    EXPECT_EQ(queries(), 0);
}

TEST_F(ProfileStatisticsTest, theNewestPeriodIsCachedForLessThanAnHour)
{
    addPeriod("2026-01-01", {{"A", {1, 1}}});
    addPeriod("2026-01-08", {{"A", {4, 2}}});
    faults_.clearOperations();
    const StatsPeriodCache::Entry first = awaitTask(statistics_.fetchLatestPeriodStats());
    EXPECT_EQ(PeriodStatsRecord(first.period).periodIdentifier(), "2026-01-08");
    EXPECT_EQ(first.stats->value("A"), (VistrelStats{4, 2}));
    EXPECT_EQ(queries(), 1);

    // At 3599 seconds the entry is still served; one second later its age is exactly 3600, which
    // already counts as expired.
    clock_.advance(3599 * 1000);
    EXPECT_EQ(awaitTask(statistics_.fetchLatestPeriodStats()).stats, first.stats);
    EXPECT_EQ(queries(), 1);
    clock_.advance(1000);
    EXPECT_FALSE(cache_.cachedStats());
    awaitTask(statistics_.fetchLatestPeriodStats());
    EXPECT_EQ(queries(), 2);

    // A clock set back counts as fresh.
    clock_.advance(-7200 * 1000);
    // Counted from the first read, the entry was stored at second 3600 and the clock now stands at
    // -3600, so its age is negative.
    EXPECT_TRUE(cache_.cachedStats());
}

TEST_F(ProfileStatisticsTest, aReadAskedForWhileOneRunsWaitsForItsResult)
{
    addPeriod("2026-01-01", {{"A", {4, 2}}});
    faults_.clearOperations();
    QCoro::Task<StatsPeriodCache::Entry> first = statistics_.fetchLatestPeriodStats();
    QCoro::Task<Result> calculating = statistics_.calculate({0, {"A"}, 0, 0});
    EXPECT_EQ(awaitTask(std::move(calculating)), (Result{40, 2, 4, 0, 0, true}));
    awaitTask(std::move(first));
    EXPECT_EQ(queries(), 1);

    // A failed read leaves the one that waited to ask again, and only the one that failed hears of it.
    clock_.advance(3600 * 1000);
    faults_.clearOperations();
    faults_.failQueryPage(1, CloudError(CloudError::Code::networkUnavailable, "offline"));
    QCoro::Task<StatsPeriodCache::Entry> failing = statistics_.fetchLatestPeriodStats();
    // The entry has expired, so this calculation waits for the read in progress. When that fails,
    // it makes its own query, the one counted below, and gets its 40 points without falling back.
    QCoro::Task<Result> after = statistics_.calculate({0, {"A"}, 0, 0});
    EXPECT_ANY_THROW(awaitTask(std::move(failing)));
    EXPECT_EQ(awaitTask(std::move(after)), (Result{40, 2, 4, 0, 0, true}));
    EXPECT_EQ(queries(), 1); // the failed call is not recorded
    EXPECT_TRUE(printed_.isEmpty());
}

TEST_F(ProfileStatisticsTest, aPayloadThatDoesNotDecodeIsRethrownAndNotCached)
{
    PeriodStatsRecord record(QStringLiteral("period-2026-01-01"));
    record.setData(QByteArray("not a deflate stream"));
    database_.save(record.record());
    EXPECT_ANY_THROW(awaitTask(statistics_.fetchLatestPeriodStats()));
    EXPECT_FALSE(cache_.cachedStats());
    const Result result = awaitTask(statistics_.calculate({1, {"A"}, 0, 0}));
    // Bytes that don't decode are treated like a failed read: 50 points for the submission alone,
    // marked incomplete.
    EXPECT_EQ(result.points, 50);
    EXPECT_FALSE(result.complete);
}

} // namespace
