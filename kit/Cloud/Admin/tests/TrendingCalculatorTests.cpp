/*
 * Checks the trending calculation from the bottom up: period identifiers, ranking, building and
 * storing snapshots, queries, the choice of periods to compare, shelf history, the full
 * computation and the migration of older snapshots. The tests store period and history records,
 * set clocks or plant faults, then await one calculator call and compare its result with the
 * printed lines and stored records. Scores are library count plus twice the favorites count
 * throughout. A missing record usually means "empty", whereas a network failure usually has to
 * surface as an error, and many tests exist to keep those two apart.
 */
#include "EnvironmentOverride.h"
#include "TrendingTest.h"

#include <QTimeZone>
#include <QUuid>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A failure other than "record not found", shared by the tests that need to tell an unreachable
// record from an absent one.
const CloudError offline(CloudError::Code::networkFailure, QStringLiteral("The network went away"));

using Stats = TrendingCalculator::Stats;
using Periods = TrendingCalculator::ComparisonPeriods;

// Identifiers

class PeriodIdentifierTest : public TrendingTest {};

// Repeats the same checks under different time zones and a locale whose weeks start on Sunday,
// because identifiers name stored records and must come out the same on every machine.
TEST_F(PeriodIdentifierTest, IdentifiersAreIsoAndUtcWhateverTheZoneOrLocale)
{
    const std::optional<QDateTime> none;
    const auto midnight = [](int y, int m, int d) {
        return std::optional<QDateTime>(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC));
    };
    const std::pair<const char*, QByteArray> environments[] = {
        {"TZ", "UTC"}, {"TZ", "America/New_York"}, {"TZ", "Pacific/Kiritimati"}, {"LC_ALL", "en_US.UTF-8"}};
    for (const auto& [name, value] : environments) {
        SCOPED_TRACE(value.constData());
        EnvironmentOverride environment(name, value);
        // The C library may keep the earlier zone until tzset() is called, so changing TZ alone
        // would not be enough.
        tzset();
        // Each text goes through both parsers, and at most one may accept it. A doubled dash and a
        // one-digit week are tolerated, but the numbers must exist: 2020 has an ISO week 53,
        // starting on Monday 28 December, while 2021 ends with week 52.
        const struct {
            QString text;
            std::optional<QDateTime> day;
            std::optional<QDateTime> week;
        } parses[] = {
            {"2024-05-06", midnight(2024, 5, 6), none},
            {"2024--05-06", midnight(2024, 5, 6), none},
            {"2024-13-40", none, none},
            {"2024-05", none, none},
            {"2024-05-0x", none, none},
            {"2024-W19", none, midnight(2024, 5, 6)},
            {"2024-W1", none, midnight(2024, 1, 1)},
            {"2020-W53", none, midnight(2020, 12, 28)},
            {"2021-W53", none, none},
            {"2024-W0", none, none},
            {"2024-19", none, none},
            {"legacy", none, none},
        };
        for (const auto& one : parses) {
            EXPECT_EQ(calculator_.parseDayIdentifier(one.text), one.day) << one.text.toStdString();
            EXPECT_EQ(calculator_.parseWeekIdentifier(one.text), one.week) << one.text.toStdString();
        }
        // A readable identifier wins over the fallback date. The fallback counts only for names
        // such as "legacy", and without one the result is the distant past, which sorts after real
        // periods.
        EXPECT_EQ(calculator_.date("2024-W19", utc(2020, 1, 1)), *midnight(2024, 5, 6));
        EXPECT_EQ(calculator_.date("legacy", utc(2020, 1, 1)), utc(2020, 1, 1));
        EXPECT_EQ(calculator_.date("legacy", std::nullopt), TrendingCalculator::distantPast());
        EXPECT_EQ(TrendingCalculator::distantPast(), QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));

        // 1 January 2021 is a Friday in the week that began on 28 December 2020, so the identifier
        // carries the ISO week year 2020 and not the calendar year.
        EXPECT_EQ(TrendingCalculator::weekIdentifier(utc(2021, 1, 1)), "2020-W53");
        // A Sunday: week 20 where weeks start on Sunday, still ISO week 19 here.
        EXPECT_EQ(TrendingCalculator::weekIdentifier(utc(2024, 5, 12)), "2024-W19");

        // 23:30 at UTC-5 is already the next day in UTC.
        ManualClock evening(QDateTime(QDate(2024, 5, 6), QTime(23, 30), QTimeZone(-5 * 3600)));
        const TrendingCalculator late(manager_, cache_, evening);
        EXPECT_EQ(late.currentDayIdentifier(), "2024-05-07");
        EXPECT_EQ(late.currentWeekIdentifier(), "2024-W19");
        EXPECT_EQ(late.previousWeekIdentifier(), "2024-W18");
        // The argument counts weeks back from the clock: 52 weeks before 7 May 2024 is 9 May 2023,
        // again in week 19.
        EXPECT_EQ(late.weekIdentifier(52), "2023-W19");
        EXPECT_EQ(late.weekIdentifier(0), "2024-W19");

        ManualClock beforeMidnight(QDateTime(QDate(2024, 5, 6), QTime(23, 59, 59), Qt::UTC));
        const TrendingCalculator turning(manager_, cache_, beforeMidnight);
        EXPECT_EQ(turning.currentDayIdentifier(), "2024-05-06");
        // One second moves the clock over midnight. The same calculator must then name the new
        // day, so it has to read the clock on each call and not once when it is built.
        beforeMidnight.advance(1000);
        EXPECT_EQ(turning.currentDayIdentifier(), "2024-05-07");
    }
    // The last override has gone out of scope by now, so the zone is read again for the tests that
    // follow.
    tzset();
}

// The day and the week both start on Monday 6 May, so only the identifier separates them: "W"
// sorts after "0", which puts "2024-W19" first. A fixed order for ties keeps the choice of the
// latest period repeatable.
TEST_F(PeriodIdentifierTest, PeriodsSortNewestFirstThenByLaterIdentifier)
{
    const QDateTime monday = utc(2024, 5, 6, 0);
    QList<TrendingCalculator::PeriodDescriptor> periods{{"2024-05-06", monday},
                                                        {"legacy", TrendingCalculator::distantPast()},
                                                        {"2024-W18", utc(2024, 4, 29, 0)},
                                                        {"2024-W19", monday}};
    std::sort(periods.begin(), periods.end(), &TrendingCalculator::precedes);
    QStringList order;
    for (const auto& period : periods) {
        order.append(period.identifier);
    }
    EXPECT_EQ(order, QStringList({"2024-W19", "2024-05-06", "2024-W18", "legacy"}));
}

// Ranking

Stats stats(std::initializer_list<std::tuple<const char*, qint64, qint64>> entries)
{
    Stats map;
    for (const auto& [id, library, favorites] : entries) {
        map.insert(id, VistrelStats{library, favorites});
    }
    return map;
}

class RankingTest : public TrendingTest {
protected:
    // Reduces the candidates to their ids so that a test can compare the whole ranking at once.
    QStringList order(const QList<TrendingCalculator::TrendingCandidate>& candidates)
    {
        QStringList ids;
        for (const auto& candidate : candidates) {
            ids.append(candidate.vistrelId);
        }
        return ids;
    }
};

// Current scores are a = 10 + 2 × 5 = 20, b = 3, c = 70, d = 6 and e = 0; the previous ones are a
// = 12, c = 60 and d = 6. d and e have not grown and drop out. c grew most, by 10, but it had
// grown by 30 in the period before and was shown one week ago, so it ends last.
TEST_F(RankingTest, WorkedExampleScoresToFourDecimals)
{
    const auto ranked = calculator_.rankTrendingCandidates(
        stats({{"a", 10, 5}, {"b", 3, 0}, {"c", 50, 10}, {"d", 4, 1}, {"e", 0, 0}}),
        stats({{"a", 12, 0}, {"c", 40, 10}, {"d", 4, 1}}), stats({{"a", 10, 0}, {"c", 20, 5}}), std::nullopt,
        {{"c", 1}, {"b", 3}});
    // Asserted and not just expected, because the lines below index into ranked.
    ASSERT_EQ(order(ranked), QStringList({"a", "b", "c"}));
    EXPECT_NEAR(ranked[0].effectiveScore, 0.9874, 5e-5);
    EXPECT_NEAR(ranked[1].effectiveScore, 0.3236, 5e-5);
    EXPECT_NEAR(ranked[2].effectiveScore, 0.0466, 5e-5);
    EXPECT_EQ(ranked[0].currentScore, 20);
    EXPECT_EQ(ranked[0].previousScore, 12);
    EXPECT_EQ(ranked[0].rawDelta, 8);
    EXPECT_EQ(ranked[2].rawDelta, 10);
}

// Each case isolates one ranking rule. In the optional columns {} means "not given", which differs
// from an empty set or map: an empty allowed set admits nobody, and an empty earlier period counts
// as one in which every score was 0.
TEST_F(RankingTest, Cases)
{
    const struct {
        const char* name;
        Stats current;
        Stats previous;
        std::optional<Stats> beforePrevious;
        std::optional<QSet<QString>> allowed;
        TrendingCalculator::History history;
        QStringList order;
        QList<double> scores; // checked when given
    } cases[] = {
        {"OnlyInPreviousNeverTrends",
         stats({{"a", 5, 0}}),
         stats({{"a", 1, 0}, {"gone", 1, 0}}),
         {},
         {},
         {},
         {"a"},
         {1.0}},
        {"MissingFromPreviousGrowsByItsWholeScore", stats({{"new", 2, 1}}), {}, {}, {}, {}, {"new"}, {1.0}},
        {"SingleWithoutAccelerationScores055",
         stats({{"a", 10, 0}}),
         stats({{"a", 5, 0}}),
         stats({{"a", 0, 0}}),
         {},
         {},
         {"a"},
         {0.55}},
        {"EmptyBeforePreviousCountsThePreviousScoreAsPriorGrowth",
         stats({{"x", 15, 0}, {"y", 3, 0}}),
         stats({{"x", 10, 0}}),
         Stats{},
         {},
         {},
         {"y", "x"},
         {}},
        {"DecayFollowsWeeksSinceShown", stats({{"a", 1, 0}}), {}, {}, {}, {{"a", 2}}, {"a"}, {0.3}},
        {"HistoryBeyondFourWeeksDoesNotDamp", stats({{"a", 1, 0}}), {}, {}, {}, {{"a", 5}}, {"a"}, {1.0}},
        {"EqualScoresAndGrowthOrderByID",
         stats({{"b1", 3, 0}, {"a1", 3, 0}}),
         {},
         {},
         {},
         {},
         {"a1", "b1"},
         {}},
        {"AnEmptyAllowedSetAdmitsNone", stats({{"a", 3, 0}}), {}, {}, QSet<QString>{}, {}, {}, {}},
        {"AllowedSetRestricts", stats({{"a", 3, 0}, {"b", 9, 0}}), {}, {}, QSet<QString>{"a"}, {}, {"a"}, {}},
        {"NoGrowthNoCandidates", stats({{"a", 3, 0}}), stats({{"a", 3, 0}}), {}, {}, {}, {}, {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const auto ranked = calculator_.rankTrendingCandidates(one.current, one.previous, one.beforePrevious,
                                                               one.allowed, one.history);
        EXPECT_EQ(order(ranked), one.order);
        // Both bounds are checked, so a ranking that is too short fails on the order above instead
        // of reading past its end.
        for (qsizetype i = 0; i < one.scores.size() && i < ranked.size(); ++i) {
            EXPECT_NEAR(ranked[i].effectiveScore, one.scores[i], 1e-9);
        }
    }
}

// With counts of 2^62, library plus twice favorites is 3 × 2^62, beyond the 64-bit range. The
// scores must stop at the limits, and so must the difference between the largest and the smallest
// value. Wrapping around would turn huge growth negative and drop "a" from the ranking.
TEST_F(RankingTest, CountsNearTheLimitSaturate)
{
    constexpr qint64 huge = qint64(1) << 62;
    const auto ranked = calculator_.rankTrendingCandidates(stats({{"a", huge, huge}, {"b", 1, 0}}),
                                                           stats({{"a", -huge, -huge}}),
                                                           stats({{"a", huge, huge}}), std::nullopt, {});
    ASSERT_EQ(order(ranked), QStringList({"a", "b"}));
    EXPECT_EQ(ranked[0].currentScore, std::numeric_limits<qint64>::max());
    EXPECT_EQ(ranked[0].previousScore, std::numeric_limits<qint64>::min());
    EXPECT_EQ(ranked[0].rawDelta, std::numeric_limits<qint64>::max());
    // The floating-point steps must not turn the saturated values into infinity or NaN, since NaN
    // would also break the sort.
    EXPECT_TRUE(std::isfinite(ranked[0].effectiveScore));
    EXPECT_LE(ranked[0].effectiveScore, 1.0);
}

// Statistics building and the snapshot

class PeriodStatsTest : public TrendingTest {
protected:
    // Writes both cache files that the aggregated path depends on: the build state with its
    // watermark, and the counts. They stay on disk for the rest of the test, so a test that needs
    // a scan has to run it before calling this with counts.
    void aggregate(const QHash<QString, AdminCatalogCache::EngagementStats>& counts)
    {
        AdminCatalogCache::BuildState state;
        state.lastUserProfileProcessedAt = clock_.now();
        cache_.save(state, AdminCatalogCache::buildStateFile());
        AdminCatalogCache::EngagementCache engagement;
        engagement.vistrelStats = counts;
        cache_.save(engagement, AdminCatalogCache::engagementCacheFile());
    }
    // Converts the result to a plain hash, so the tests can compare it with stats() regardless of
    // order.
    Stats build() { return awaitTask(calculator_.buildPeriodStats(collectReports())).toHash(); }
};

// The catalog decides which ids appear. v-0001 and v-0003 have no counts and are filled in with
// zeros, while "deleted" has counts but no record and is left out. The printed 4 is the number of
// aggregate entries, so it still includes "deleted".
TEST_F(PeriodStatsTest, AggregatedCountsCoverEveryVistrelAndNoOther)
{
    builder_->addVistrels("v", 5);
    aggregate({{"v-0000", {1, 2}}, {"v-0002", {3, 0}}, {"v-0004", {0, 1}}, {"deleted", {9, 9}}});
    const Stats map = build();
    EXPECT_EQ(
        map,
        stats({{"v-0000", 1, 2}, {"v-0001", 0, 0}, {"v-0002", 3, 0}, {"v-0003", 0, 0}, {"v-0004", 0, 1}}));
    EXPECT_TRUE(printedLine("📊 Built period stats from 4 aggregate records"));
    EXPECT_EQ(reports_, QStringList({"Using aggregated engagement stats..."}));
}

TEST_F(PeriodStatsTest, ScanCountsEveryReferenceWhenTheCountsAreNotBuilt)
{
    builder_->addVistrels("v", 3);
    // addProfile takes favorites before library entries, the reverse of addLegacyUser. v-0000 is
    // in this library twice and counts twice; "deleted" has no vistrel record and is dropped.
    builder_->addProfile("_u1", "One", true, {"v-0001"}, {"v-0000", "v-0000", "deleted"});
    builder_->addProfile("_u2", "Two", true, {"v-0001", "v-0002"});
    for (const bool withWatermark : {false, true}) {
        SCOPED_TRACE(withWatermark);
        if (withWatermark) {
            aggregate({}); // a watermark but nothing counted: still a scan
        }
        // Cleared so that the second round cannot pass on the lines printed by the first.
        printed_.clear();
        EXPECT_EQ(build(), stats({{"v-0000", 2, 0}, {"v-0001", 0, 2}, {"v-0002", 0, 1}}));
        EXPECT_TRUE(printedLine("📊 Processing 2 user profiles..."));
        EXPECT_TRUE(printedLine("📊 Found 3 total vistrels in CloudKit"));
    }
}

// The scan runs first, because the counts stored by aggregate() would send a later build to the
// other source. In both cases the references to "x" and "y" yield nothing without a vistrel
// record.
TEST_F(PeriodStatsTest, NoVistrelsGiveAnEmptyMapFromEitherSource)
{
    builder_->addProfile("_u1", "One", true, {"x"}, {"y"});
    EXPECT_TRUE(build().isEmpty());
    EXPECT_TRUE(printedLine("📊 Processing 1 user profiles..."));
    aggregate({{"x", {1, 1}}});
    EXPECT_TRUE(build().isEmpty());
}

// One unreadable profile must fail the whole scan. Carrying on would store a snapshot with counts
// that are too low, and the next comparison would take the gap for a change in popularity.
TEST_F(PeriodStatsTest, AProfileThatFailsFailsTheScanAndTheSnapshot)
{
    builder_->addVistrels("v", 2);
    builder_->addProfile("_u1", "One", true, {}, {"v-0000"});
    builder_->addProfile("_u2", "Two", true, {}, {"v-0001"});
    container_->faults().failRecord(CloudRecordID{"profile-_u2"}, offline);
    EXPECT_THROW(build(), CloudError);
    EXPECT_THROW(awaitTask(calculator_.createPeriodSnapshot(std::nullopt, collectReports())), CloudError);
    EXPECT_FALSE(recordExists("period-2024-05-08"));
}

TEST_F(PeriodStatsTest, AVistrelNameThatFailsToArriveFailsTheSnapshotFromEitherSource)
{
    builder_->addVistrels("v", 2);
    builder_->addProfile("_u1", "One", true, {}, {"v-0000"});
    // The scan reads one page of profiles before the names; the aggregated source reads only the names.
    const struct {
        const char* name;
        bool aggregated;
        bool wholePage;
    } cases[] = {
        {"scan, one name", false, false},
        {"scan, a page of names", false, true},
        {"aggregated, one name", true, false},
        {"aggregated, a page of names", true, true},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        if (one.aggregated) {
            aggregate({{"v-0000", {1, 0}}});
        }
        // The first run builds the stats alone and the second goes through the snapshot. The fault
        // is planted anew each time, since a page failure is used up by the query that hits it.
        for (int run = 0; run < 2; ++run) {
            if (one.wholePage) {
                // Names are the first page of the aggregated source but the second page of the
                // scan, after the profiles.
                container_->faults().failQueryPage(one.aggregated ? 1 : 2, offline);
            } else {
                container_->faults().failRecord(CloudRecordID{"v-0001"}, offline);
            }
            if (run == 0) {
                EXPECT_THROW(build(), CloudError);
            } else {
                EXPECT_THROW(awaitTask(calculator_.createPeriodSnapshot(std::nullopt, collectReports())),
                             CloudError);
            }
            container_->faults().clearRecordFailures();
        }
        EXPECT_FALSE(recordExists("period-2024-05-08"));
    }
    // With the faults gone the build succeeds, so the errors above came from them. The counts are
    // now read from the cache, and v-0001 is present with zeros: the entry that a tolerated
    // failure would have lost.
    EXPECT_EQ(build(), stats({{"v-0000", 1, 0}, {"v-0001", 0, 0}}));
}

TEST_F(PeriodStatsTest, SnapshotCreatesTodaysRecordThenUpdatesItKeepingOtherFields)
{
    builder_->addVistrels("v", 2);
    builder_->addProfile("_u1", "One", true, {"v-0001"}, {"v-0000"});
    // Without an identifier the snapshot is named after the clock's day, 2024-05-08.
    awaitTask(calculator_.createPeriodSnapshot(std::nullopt, collectReports()));
    EXPECT_EQ(storedPeriod("2024-05-08"), stats({{"v-0000", 1, 0}, {"v-0001", 0, 1}}));
    EXPECT_TRUE(printedLine("📸 Creating/updating period snapshot for: 2024-05-08"));
    EXPECT_TRUE(printedLine("📸 Found 2 vistrels with stats"));
    EXPECT_TRUE(printedLine("📸 Creating new period snapshot"));
    EXPECT_TRUE(printedLine("✅ Period snapshot saved successfully!"));
    EXPECT_EQ(reports_, QStringList({"Creating snapshot for 2024-05-08...", "Fetching all vistrel IDs...",
                                     "Creating new snapshot...", "Encoding and compressing stats...",
                                     "Saving period snapshot...", "Snapshot saved for 2 vistrels"}));

    CloudRecord stored = container_->embedded().fetch(CloudRecordID{"period-2024-05-08"});
    // A field the calculator does not know. It survives only if the second run changes the fetched
    // record instead of saving a new one in its place.
    stored.setValue("note", CloudValue(QStringLiteral("kept")));
    container_->embedded().save(stored);
    // editProfile takes the library first: v-0001 moves from the favorites to the library. Its
    // stored entry must become (1, 0), which shows that the stats are replaced and not added to
    // the earlier ones.
    editProfile("_u1", {"v-0000", "v-0001"}, {});
    trendingClock_.advance(11 * 3600 * 1000); // 23:00 UTC, the same day
    printed_.clear();
    reports_.clear();
    awaitTask(calculator_.createPeriodSnapshot(std::nullopt, collectReports()));
    EXPECT_TRUE(printedLine("📸 Updating existing period snapshot"));
    EXPECT_TRUE(reports_.contains("Updating existing snapshot..."));
    EXPECT_EQ(storedPeriod("2024-05-08"), stats({{"v-0000", 1, 0}, {"v-0001", 1, 0}}));
    EXPECT_EQ(container_->embedded().fetch(CloudRecordID{"period-2024-05-08"}).get<QString>("note"), "kept");
}

// The week name is used as given, although the clock would have produced a day name. With no
// vistrels the record is still written, holding the compressed text "{}", so an empty snapshot
// differs from a missing one.
TEST_F(PeriodStatsTest, AGivenIdentifierIsUsedVerbatimAndAnEmptyDatabaseStoresAnEmptyMap)
{
    awaitTask(calculator_.createPeriodSnapshot(QStringLiteral("2024-W19"), collectReports()));
    EXPECT_TRUE(printedLine("📸 Found 0 vistrels with stats"));
    const CloudRecord stored = container_->embedded().fetch(CloudRecordID{"period-2024-W19"});
    const std::optional<QByteArray> data = PeriodStatsRecord(stored).data();
    ASSERT_TRUE(data);
    EXPECT_EQ(PeriodStatsRecord::decompress(*data), "{}");
}

TEST_F(PeriodStatsTest, AWholeCatalogTooLargeForOneRecordIsStoredInItsDataFile)
{
    QList<CloudRecord> vistrels;
    QHash<QString, AdminCatalogCache::EngagementStats> counts;
    for (int i = 0; i < 50000; ++i) {
        // Random names compress poorly, which keeps the compressed map of 50,000 entries too large
        // for the record's own data field.
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        vistrels.append(CloudRecord(VistrelRecord::recordType(), CloudRecordID{name}));
        // The small, varied counts make an entry that is lost or attached to the wrong name show
        // up in the comparison below.
        counts.insert(name, {i % 11, i % 3});
    }
    // Saved in slices of maximumResults to keep each request bounded; mid() returns a shorter last
    // slice.
    for (qsizetype start = 0; start < vistrels.size(); start += CloudDatabase::maximumResults) {
        container_->embedded().modify(vistrels.mid(start, CloudDatabase::maximumResults), {});
    }
    aggregate(counts);
    // Taken before the first snapshot, so that it can be compared after two writes and two reads.
    const qsizetype copiesBefore = temporaryCopies();
    awaitTask(calculator_.createPeriodSnapshot(std::nullopt, collectReports()));
    const PeriodStatsRecord stored(container_->embedded().fetch(CloudRecordID{"period-2024-05-08"}));
    EXPECT_FALSE(stored.data());
    EXPECT_TRUE(stored.dataFile());
    // This fetch made a local copy of the file for the test itself, so it is removed here and not
    // counted against the calculator below.
    QFile::remove(stored.dataFile()->localPath());

    Stats expected;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        expected.insert(it.key(), VistrelStats{it->libraryCount, it->favoritesCount});
    }
    EXPECT_EQ(awaitTask(calculator_.getPeriodStats("2024-05-08")), expected);
    // A second run the same day replaces the file.
    awaitTask(calculator_.createPeriodSnapshot(std::nullopt, collectReports()));
    EXPECT_EQ(awaitTask(calculator_.getPeriodStats("2024-05-08")), expected);
    EXPECT_EQ(temporaryCopies(), copiesBefore) << "neither the written payload nor a fetched copy is left";
}

// The existing record could not be read, so nobody knows whether it holds other fields. Writing at
// that point might lose them, and the run must stop before its saving step.
TEST_F(PeriodStatsTest, AFailedFetchWritesNothing)
{
    builder_->addVistrels("v", 1);
    container_->faults().failRecord(CloudRecordID{"period-2024-05-08"}, offline);
    EXPECT_THROW(awaitTask(calculator_.createPeriodSnapshot(std::nullopt, collectReports())), CloudError);
    container_->faults().clearRecordFailures();
    EXPECT_FALSE(recordExists("period-2024-05-08"));
    EXPECT_FALSE(reports_.contains("Saving period snapshot..."));
}

// Queries

class TrendingQueryTest : public TrendingTest {};

// The name decides the date where it can be parsed, with or without the "period-" prefix. "legacy"
// has no date in its name and falls back to the creation time of its record, which makes it the
// newest here. Zero and negative counts return an empty list.
TEST_F(TrendingQueryTest, PeriodsAreDatedFromTheirNamesElseTheirCreation)
{
    storePeriod("2024-W18", {});
    storePeriod("2024-05-06", {});
    PeriodStatsRecord unprefixed(CloudRecord(PeriodStatsRecord::recordType(), CloudRecordID{"2023-01-02"}));
    container_->embedded().save(unprefixed.record());
    storePeriod("legacy", {});
    const auto periods = awaitTask(calculator_.discoverAvailablePeriods());
    ASSERT_EQ(periods.size(), 4);
    EXPECT_EQ(periods[0].identifier, "legacy"); // created now, after every named day
    EXPECT_GE(periods[0].date, utc(2024, 5, 8));
    EXPECT_EQ(periods[1], (TrendingCalculator::PeriodDescriptor{"2024-05-06", utc(2024, 5, 6, 0)}));
    EXPECT_EQ(periods[2], (TrendingCalculator::PeriodDescriptor{"2024-W18", utc(2024, 4, 29, 0)}));
    EXPECT_EQ(periods[3], (TrendingCalculator::PeriodDescriptor{"2023-01-02", utc(2023, 1, 2, 0)}));
    EXPECT_EQ(awaitTask(calculator_.recentPeriodIdentifiers(0)), QStringList());
    EXPECT_EQ(awaitTask(calculator_.recentPeriodIdentifiers(-3)), QStringList());
    EXPECT_EQ(awaitTask(calculator_.recentPeriodIdentifiers(2)), QStringList({"legacy", "2024-05-06"}));
    EXPECT_EQ(awaitTask(calculator_.latestPeriodIdentifier()), std::optional<QString>("legacy"));
}

// Part of a list could name the wrong latest period, so a failed page is an error and not a
// shorter result. The fault is used up by the first listing, which is why the second call succeeds
// without clearing it.
TEST_F(TrendingQueryTest, AFailedPageFailsTheListing)
{
    storePeriod("2024-05-06", {});
    container_->faults().failQueryPage(1, offline);
    EXPECT_THROW(awaitTask(calculator_.discoverAvailablePeriods()), CloudError);
    EXPECT_EQ(awaitTask(calculator_.latestPeriodIdentifier()), std::optional<QString>("2024-05-06"));
}

// Three outcomes that callers must be able to tell apart: a period without a record is empty,
// damaged data throws, and a network failure throws even though the record does not exist either.
TEST_F(TrendingQueryTest, PeriodStatsReadsMissingAsEmptyAndThrowsOnCorruptData)
{
    EXPECT_TRUE(awaitTask(calculator_.getPeriodStats("2024-05-06")).isEmpty());
    EXPECT_EQ(awaitTask(calculator_.latestPeriodIdentifier()), std::nullopt);
    PeriodStatsRecord corrupt(CloudRecord(PeriodStatsRecord::recordType(), CloudRecordID{"period-bad"}));
    corrupt.setData(QByteArray("not deflate"));
    container_->embedded().save(corrupt.record());
    // Accepts any exception, since damaged data need not be reported as a CloudError.
    EXPECT_ANY_THROW(awaitTask(calculator_.getPeriodStats("bad")));
    container_->faults().failRecord(CloudRecordID{"period-2024-05-06"}, offline);
    EXPECT_THROW(awaitTask(calculator_.getPeriodStats("2024-05-06")), CloudError);
}

TEST_F(TrendingQueryTest, MostPopularComeFromTheNewestSnapshot)
{
    EXPECT_TRUE(awaitTask(calculator_.fetchMostPopularVistrelIDs()).isEmpty());
    EXPECT_TRUE(printedLine("⚠️ No period stats found"));
    builder_->addVistrels("v", 3);
    storePeriod("2024-05-01", stats({{"v-0000", 100, 0}}));
    // Scores are v-0001 = 2 × 5 = 10, v-0002 = 3, gone = 2 and v-0000 = 1. The 100 from 1 May must
    // not matter, because only the newest snapshot is read.
    storePeriod("2024-05-06", stats({{"v-0000", 1, 0}, {"v-0001", 0, 5}, {"v-0002", 3, 0}, {"gone", 2, 0}}));
    EXPECT_EQ(awaitTask(calculator_.fetchMostPopularVistrelIDs()),
              QStringList({"v-0001", "v-0002", "gone", "v-0000"}));
    EXPECT_TRUE(printedLine("📊 Using period: 2024-05-06"));
    EXPECT_TRUE(printedLine("📊 Sorted 4 vistrel IDs by popularity"));
    container_->faults().failRecord(CloudRecordID{"v-0002"}, offline);
    // Asks for four and gets two: v-0002 cannot be fetched and "gone" has no record. Both are
    // named in a warning and skipped, and the others keep their order.
    const QList<VistrelRecord> top = awaitTask(calculator_.fetchMostPopularVistrels(4));
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].recordID().recordName, "v-0001");
    EXPECT_EQ(top[1].recordID().recordName, "v-0000");
    EXPECT_EQ(printedCount("⚠️ Failed to fetch vistrel v-0002: "), 1);
    // A deleted vistrel is named as well.
    EXPECT_TRUE(printedLine(
        "⚠️ Failed to fetch vistrel gone: <CKError: \"Unknown Item\" (11); \"No record gone\">"));
    EXPECT_TRUE(printedLine("📊 Fetching 4 vistrel records in batch..."));
    EXPECT_TRUE(printedLine("📊 Fetched 2 vistrels"));
    // A negative limit behaves like 0 and not like "no limit".
    EXPECT_TRUE(awaitTask(calculator_.fetchMostPopularVistrels(-1)).isEmpty());
    EXPECT_TRUE(printedLine("📊 Fetching 0 vistrel records in batch..."));
}

// Comparison periods

class ScriptedPeriodsCalculator : public TrendingCalculator {
public:
    using TrendingCalculator::TrendingCalculator;
    QCoro::Task<QList<PeriodDescriptor>> discoverAvailablePeriods() override
    {
        // Sorts a copy with the calculator's own order, because resolving the periods relies on
        // receiving the newest first.
        QList<PeriodDescriptor> sorted = periods;
        std::sort(sorted.begin(), sorted.end(), &TrendingCalculator::precedes);
        co_return sorted;
    }
    QList<PeriodDescriptor> periods;
};

class ComparisonPeriodTest : public TrendingTest {
protected:
    // Day identifiers `daysBack` before 2024-05-06, dated by their day.
    static QList<TrendingCalculator::PeriodDescriptor> days(std::initializer_list<int> daysBack)
    {
        QList<TrendingCalculator::PeriodDescriptor> list;
        for (const int back : daysBack) {
            const QDate day = QDate(2024, 5, 6).addDays(-back);
            list.append({dayIdentifier(day), QDateTime(day, QTime(0, 0), Qt::UTC)});
        }
        return list;
    }
    static QString daysBack(int back) { return dayIdentifier(QDate(2024, 5, 6).addDays(-back)); }

    ScriptedPeriodsCalculator scripted_{manager_, cache_, trendingClock_};
};

// Without given periods, the newest snapshot is current, the previous one is the nearest to 7 days
// before it, and the one before that is sought another week back. If there is nothing to compare
// with, last week's name by the clock is used.
TEST_F(ComparisonPeriodTest, Cases)
{
    QList<TrendingCalculator::PeriodDescriptor> twenty;
    for (int back = 0; back < 20; ++back) {
        twenty += days({back});
    }
    const QDateTime latestDate = utc(2024, 5, 6, 0);
    const struct {
        const char* name;
        QList<TrendingCalculator::PeriodDescriptor> stored;
        std::optional<QString> current;
        std::optional<QString> previous;
        Periods expected;
    } cases[] = {
        {"OneSnapshotComparesWithLastWeek", days({0}), {}, {}, {daysBack(0), "2024-W18", std::nullopt}},
        {"TwentyDailySnapshots", twenty, {}, {}, {daysBack(0), daysBack(7), daysBack(14)}},
        {"OnlyTenAndThreeDaysBack", days({0, 10, 3}), {}, {}, {daysBack(0), daysBack(10), std::nullopt}},
        {"ATieGoesToTheMoreRecent", days({0, 6, 8}), {}, {}, {daysBack(0), daysBack(6), daysBack(8)}},
        {"TheLatestIdentifierWithAnEarlierDateIsNeverPrevious",
         days({0, 12}) + QList<TrendingCalculator::PeriodDescriptor>{{daysBack(0), latestDate.addDays(-7)}},
         {},
         {},
         {daysBack(0), daysBack(12), std::nullopt}},
        {"AGivenCurrentWithoutPreviousTakesLastWeek",
         twenty,
         "2024-01-01",
         {},
         {"2024-01-01", "2024-W18", {}}},
        {"GivenPeriodsStand", {}, "a", "b", {"a", "b", std::nullopt}},
        {"NoSnapshotsNothingToCompare", {}, {}, {}, {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        scripted_.periods = one.stored;
        printed_.clear();
        EXPECT_EQ(awaitTask(scripted_.resolveComparisonPeriods(one.current, one.previous)), one.expected);
        // The warning belongs only to the case in which nothing is stored and no current period
        // was given.
        EXPECT_EQ(printedLine("⚠️ No period snapshots found"), one.stored.isEmpty() && !one.current);
    }
}

// The same choice as in the twenty-snapshot case above, but through the real listing, which has to
// recover the dates from the record names.
TEST_F(ComparisonPeriodTest, StoredDailySnapshotsResolveOneAndTwoWeeksBack)
{
    for (int back = 0; back < 20; ++back) {
        storePeriod(daysBack(back), {});
    }
    EXPECT_EQ(awaitTask(calculator_.resolveComparisonPeriods(std::nullopt, std::nullopt)),
              (Periods{daysBack(0), daysBack(7), daysBack(14)}));
}

// History

class TrendingHistoryTest : public TrendingTest {};

// Weeks 18 to 15 are looked up. "a" was shown 1 and 3 weeks ago and keeps the 1, since the nearest
// showing lowers a score most. Week 19 itself is left out, and so is week 14, which is five weeks
// back. Week 15 has no record and is simply passed over.
TEST_F(TrendingHistoryTest, WeeksSinceShownKeepTheNearestOfTheFourWeeksBefore)
{
    // The reference moment is in 2024-W19.
    storeHistory("2024-W19", {"current"});
    storeHistory("2024-W18", {"a", "b"});
    storeHistory("2024-W17", {"c"});
    storeHistory("2024-W16", {"a", "d"});
    storeHistory("2024-W14", {"old"});
    const TrendingCalculator::History history = awaitTask(calculator_.fetchTrendingHistory(utc(2024, 5, 8)));
    EXPECT_EQ(history, (TrendingCalculator::History{{"a", 1}, {"b", 1}, {"c", 2}, {"d", 3}}));
    EXPECT_TRUE(awaitTask(calculator_.fetchTrendingHistory(utc(2023, 1, 1))).isEmpty());
}

TEST_F(TrendingHistoryTest, NamesFollowTheIsoWeekYear)
{
    // 8 January 2021 is in week 1 of 2021, and the week before it is 2020-W53. Subtracting 1 from
    // the week number alone would look for a week 0.
    storeHistory("2020-W53", {"a"});
    EXPECT_EQ(awaitTask(calculator_.fetchTrendingHistory(utc(2021, 1, 8))),
              (TrendingCalculator::History{{"a", 1}}));
    const TrendingHistoryRecord record = awaitTask(calculator_.saveTrendingHistory({}, utc(2021, 1, 1)));
    EXPECT_EQ(record.recordID().recordName, "trending-history-2020-W53");
}

TEST_F(TrendingHistoryTest, SavingTwiceInAWeekLeavesOneRecordWithTheSecondList)
{
    for (const QStringList& shelf : {QStringList{"a", "b"}, QStringList{"c"}}) {
        const TrendingHistoryRecord record =
            awaitTask(calculator_.saveTrendingHistory(references(shelf), utc(2024, 5, 6)));
        EXPECT_EQ(record.recordID().recordName, "trending-history-2024-W19");
        // The test stores the returned record itself, so the second round starts with a record for
        // that week in place.
        container_->embedded().save(record.record());
    }
    // 13 May is the Monday of week 20, one week later. Only "c" is found, so the second shelf
    // replaced the first instead of being added to it.
    EXPECT_EQ(awaitTask(calculator_.fetchTrendingHistory(utc(2024, 5, 13))),
              (TrendingCalculator::History{{"c", 1}}));
}

// Week 18 has no record and is accepted as empty, but the unreachable week 17 must fail the read.
// Saving also reads the week's record first and passes that failure on.
TEST_F(TrendingHistoryTest, OtherErrorsAreThrown)
{
    container_->faults().failRecord(CloudRecordID{"trending-history-2024-W17"}, offline);
    EXPECT_THROW(awaitTask(calculator_.fetchTrendingHistory(utc(2024, 5, 8))), CloudError);
    container_->faults().failRecord(CloudRecordID{"trending-history-2024-W19"}, offline);
    EXPECT_THROW(awaitTask(calculator_.saveTrendingHistory({}, utc(2024, 5, 8))), CloudError);
}

// Trending computation

class TrendingComputationTest : public TrendingTest {
protected:
    QStringList names(const QList<TrendingCalculator::TrendingVistrel>& vistrels)
    {
        QStringList list;
        for (const auto& one : vistrels) {
            list.append(one.vistrel.recordID().recordName);
        }
        return list;
    }
    // Uses the default periods. Leaving out the allowed set means no restriction, unlike passing
    // an empty one.
    QList<TrendingCalculator::TrendingVistrel> trending(int limit,
                                                        const std::optional<QSet<QString>>& allowed = {})
    {
        return awaitTask(calculator_.calculateTrendingVistrels(std::nullopt, std::nullopt, limit, allowed));
    }
};

// Without a current period the calculation ends before its first progress line, which the count of
// zero confirms.
TEST_F(TrendingComputationTest, NoSnapshotsGiveNothing)
{
    EXPECT_TRUE(trending(40).isEmpty());
    EXPECT_TRUE(awaitTask(calculator_.calculateTrendingVistrelIDs(std::nullopt, std::nullopt)).isEmpty());
    EXPECT_EQ(printedCount("📊"), 0);
}

// Growth is v-0000 = 8, gone = 7, v-0001 = 4 and v-0002 = 2. v-0001 was shown a week ago, and the
// decay puts it behind v-0002. The list of ids keeps "gone" because it fetches no records, while
// the list of vistrels drops it.
TEST_F(TrendingComputationTest, RanksFetchesAndDropsDeletedVistrels)
{
    builder_->addVistrels("v", 4);
    storePeriod("2024-04-29", stats({{"v-0000", 1, 0}, {"v-0001", 1, 0}, {"v-0002", 1, 0}}));
    storePeriod(
        "2024-05-06",
        stats({{"v-0000", 9, 0}, {"v-0001", 5, 0}, {"v-0002", 3, 0}, {"gone", 7, 0}, {"v-0003", 0, 0}}));
    storeHistory("2024-W18", {"v-0001"});
    EXPECT_EQ(awaitTask(calculator_.calculateTrendingVistrelIDs(std::nullopt, std::nullopt)),
              QStringList({"v-0000", "gone", "v-0002", "v-0001"}));
    EXPECT_TRUE(printedLine("📊 Calculating trending IDs for 2024-05-06 vs 2024-04-29"));

    printed_.clear();
    // The limit applies before the fetch: the first three ids are v-0000, gone and v-0002, of
    // which two have records.
    const auto top = trending(3);
    EXPECT_EQ(names(top), QStringList({"v-0000", "v-0002"})) << "later candidates do not fill the gap";
    EXPECT_EQ(top[0].currentScore, 9);
    EXPECT_EQ(top[0].previousScore, 1);
    EXPECT_EQ(top[0].delta, 8);
    EXPECT_EQ(
        printed_,
        QStringList(
            {"📊 Calculating trending for 2024-05-06 vs 2024-04-29",
             "📊 Current period (2024-05-06): 5 vistrels", "📊 Previous period (2024-04-29): 3 vistrels",
             "📊 Applying history decay to 1 previously-published vistrels",
             "📊 Found 4 vistrels with positive freshness candidates",
             "📊 Fetching 3 vistrel records in batch...",
             "⚠️ Failed to fetch vistrel gone: <CKError: \"Unknown Item\" (11); \"No record gone\">",
             "📊 Fetched 2 trending vistrels"}));
    EXPECT_EQ(names(trending(40)), QStringList({"v-0000", "v-0002", "v-0001"}));
    // v-0000 leads the full ranking but is not in the allowed set, so it must not appear.
    EXPECT_EQ(names(trending(40, QSet<QString>{"v-0001", "v-0002"})), QStringList({"v-0002", "v-0001"}));

    // An unreachable vistrel is left out with a warning, just like a deleted one. The rest of the
    // list still arrives, unlike with a failed period or history read.
    container_->faults().failRecord(CloudRecordID{"v-0000"}, offline);
    printed_.clear();
    EXPECT_EQ(names(trending(40)), QStringList({"v-0002", "v-0001"}));
    EXPECT_EQ(printedCount("⚠️ Failed to fetch vistrel v-0000: "), 1);
}

TEST_F(TrendingComputationTest, NoGrowthAndZeroLimitsFetchAnEmptyBatch)
{
    builder_->addVistrels("v", 1);
    storePeriod("2024-04-29", stats({{"v-0000", 4, 0}}));
    storePeriod("2024-05-06", stats({{"v-0000", 4, 0}}));
    EXPECT_TRUE(trending(40).isEmpty());
    EXPECT_TRUE(printedLine("📊 Found 0 vistrels with positive freshness candidates"));
    EXPECT_TRUE(printedLine("📊 Fetching 0 vistrel records in batch..."));
    // Adds growth of one, so the empty results below can only come from the limit and not from a
    // lack of candidates.
    storePeriod("2024-05-07", stats({{"v-0000", 5, 0}}));
    for (const int limit : {0, -5}) {
        printed_.clear();
        EXPECT_TRUE(trending(limit).isEmpty());
        EXPECT_TRUE(printedLine("📊 Found 1 vistrels with positive freshness candidates"));
        EXPECT_TRUE(printedLine("📊 Fetching 0 vistrel records in batch..."));
    }
}

// The two periods are treated differently when their record is missing. Without current stats
// there is nothing to rank and the calculation ends before the fetch. Without previous stats each
// score counts as growth from 0, so v-0000 with 2 is a candidate and v-0001 with 0 is not.
TEST_F(TrendingComputationTest, GivenPeriodsWithoutRecords)
{
    builder_->addVistrels("v", 2);
    storePeriod("2024-05-06", stats({{"v-0000", 2, 0}, {"v-0001", 0, 0}}));
    EXPECT_TRUE(awaitTask(calculator_.calculateTrendingVistrels("2024-01-01", std::nullopt, 40, std::nullopt))
                    .isEmpty());
    EXPECT_TRUE(printedLine("📊 Calculating trending for 2024-01-01 vs 2024-W18"));
    EXPECT_TRUE(printedLine("⚠️ No current stats data found for period 2024-01-01"));
    EXPECT_EQ(printedCount("📊 Fetching"), 0);
    const auto fromNothing =
        awaitTask(calculator_.calculateTrendingVistrels("2024-05-06", "1999-01-01", 40, std::nullopt));
    EXPECT_EQ(names(fromNothing), QStringList({"v-0000"}));
}

// Ranking without the history would bring back what was shown last week at full score, so the
// failure is passed on.
TEST_F(TrendingComputationTest, AFailedHistoryReadFailsTheComputation)
{
    storePeriod("2024-05-06", stats({{"v-0000", 2, 0}}));
    container_->faults().failRecord(CloudRecordID{"trending-history-2024-W18"}, offline);
    EXPECT_THROW(trending(40), CloudError);
}

TEST_F(TrendingComputationTest, TheSourceComparesOneOrFourWeeksBack)
{
    // 60 daily snapshots up to the clock's day: one vistrel growing steadily, one only this week,
    // one only a month ago.
    const QDate last = trendingClock_.now().date();
    for (int day = 0; day < 60; ++day) {
        // Day 59 falls on the clock's day and day 0 lies 59 days before it.
        storePeriod(dayIdentifier(last.addDays(day - 59)),
                    stats({{"steady", 5 * day, 0},
                           {"recent", 10 * std::max(0, day - 52), 0},
                           {"monthAgo", 10 * std::clamp(day - 20, 0, 20), 0}}));
    }
    EXPECT_EQ(awaitTask(calculator_.trendingVistrelIDs(TrendingWindow::week)),
              QStringList({"recent", "steady"}));
    EXPECT_TRUE(printedLine(QStringLiteral("📊 Calculating trending IDs for %1 vs %2")
                                .arg(dayIdentifier(last), dayIdentifier(last.addDays(-7)))));
    // Cleared so that the monthly line is looked for among the monthly output alone.
    printed_.clear();
    EXPECT_EQ(awaitTask(calculator_.trendingVistrelIDs(TrendingWindow::month)),
              QStringList({"recent", "steady", "monthAgo"}));
    EXPECT_TRUE(printedLine(QStringLiteral("📊 Calculating trending IDs for %1 vs %2")
                                .arg(dayIdentifier(last), dayIdentifier(last.addDays(-28)))));
}

// Legacy snapshots

class SnapshotMigrationTest : public TrendingTest {
protected:
    int legacy_ = 0;
    // Leaves out each field that is not given, which lets a test store incomplete records.
    void addLegacy(const std::optional<QString>& period, const std::optional<QString>& vistrel,
                   const std::optional<qint64>& score)
    {
        CloudRecord record(
            QStringLiteral("PopularitySnapshot"),
            CloudRecordID{QStringLiteral("snapshot-%1").arg(legacy_++, 3, 10, QLatin1Char('0'))});
        if (period) {
            record.setValue("periodIdentifier", CloudValue(*period));
        }
        if (vistrel) {
            record.setValue("vistrel", CloudValue(CloudReference{CloudRecordID{*vistrel}}));
        }
        if (score) {
            record.setValue("score", CloudValue(*score));
        }
        container_->embedded().save(record);
    }
    void migrate() { awaitTask(calculator_.migratePopularitySnapshotsToPeriodStats(collectReports())); }
};

// An empty source is a normal run that still prints and reports its completion, with zero counts.
TEST_F(SnapshotMigrationTest, NothingToMigrate)
{
    migrate();
    EXPECT_EQ(printed_, QStringList({"🔄 Starting migration from PopularitySnapshot to PeriodStats...",
                                     "🔄 Found 0 unique periods to migrate",
                                     "✅ Migration complete! Migrated 0 periods"}));
    EXPECT_EQ(reports_,
              QStringList({"Fetching existing snapshots...", "Found 0 periods with 0 total snapshots...",
                           "Migration complete! Migrated 0 of 0 periods"}));
}

// Of the eight records, the ones with an empty period, no vistrel or no score are dropped, which
// leaves five in three periods. The periods are handled in ascending order of their names,
// whatever order the records were stored in.
TEST_F(SnapshotMigrationTest, GroupsByPeriodInOrderNeverReplacingARecord)
{
    addLegacy("2024-W19", "a", 5);
    addLegacy("2024-W18", "a", 1);
    // A second snapshot for "a" in the same week: the later 7 replaces the 5 and is not added to
    // it. Both are still counted in the "3 vistrels" printed for that week.
    addLegacy("2024-W19", "a", 7);
    addLegacy("2024-W19", "b", -3);
    addLegacy("", "c", 1);
    addLegacy("2024-W19", std::nullopt, 1);
    addLegacy("2024-W19", "d", std::nullopt);
    addLegacy("2024-W17", "z", 2);
    storePeriod("2024-W17", stats({{"other", 9, 9}}));
    migrate();
    // The old score becomes the library count with no favorites, so the total score is unchanged.
    // A negative score is carried over as it is.
    EXPECT_EQ(storedPeriod("2024-W19"), stats({{"a", 7, 0}, {"b", -3, 0}}));
    EXPECT_EQ(storedPeriod("2024-W18"), stats({{"a", 1, 0}}));
    // A period that already has a record keeps it, so a repeated migration cannot overwrite newer
    // stats.
    EXPECT_EQ(storedPeriod("2024-W17"), stats({{"other", 9, 9}}));
    EXPECT_EQ(
        printed_,
        QStringList({"🔄 Starting migration from PopularitySnapshot to PeriodStats...",
                     "🔄 Found 3 unique periods to migrate", "🔄 Migrating period: 2024-W17 (1 vistrels)",
                     "ℹ️ PeriodStats already exists for 2024-W17, skipping",
                     "🔄 Migrating period: 2024-W18 (1 vistrels)", "✅ Successfully migrated period: 2024-W18",
                     "🔄 Migrating period: 2024-W19 (3 vistrels)", "✅ Successfully migrated period: 2024-W19",
                     "✅ Migration complete! Migrated 2 periods"}));
    EXPECT_TRUE(reports_.contains("Found 3 periods with 5 total snapshots..."));
    EXPECT_TRUE(reports_.contains("Period 2024-W17 already migrated, skipping..."));
    EXPECT_EQ(reports_.last(), "Migration complete! Migrated 2 of 3 periods");
}

// A failed save costs one period and the run goes on, but a failed check for an existing record
// ends it, because going on could replace a record that is there.
TEST_F(SnapshotMigrationTest, AFailedSaveIsSkippedAndAFailedCheckStopsTheRun)
{
    addLegacy("p1", "a", 1);
    addLegacy("p2", "a", 2);
    addLegacy("p3", "a", 3);
    container_->faults().failSave(CloudRecordID{"period-p1"}, offline);
    migrate();
    EXPECT_FALSE(recordExists("period-p1"));
    EXPECT_TRUE(recordExists("period-p3"));
    EXPECT_EQ(printedCount("⚠️ Failed to migrate period p1: "), 1);
    EXPECT_TRUE(reports_.contains("Failed to migrate p1: " + offline.localizedDescription()));
    EXPECT_TRUE(printedLine("✅ Migration complete! Migrated 2 periods"));

    container_->faults().clearRecordFailures();
    // Removes p3, so that its absence after the second run shows where that run stopped.
    container_->embedded().deleteRecord(CloudRecordID{"period-p3"});
    container_->faults().failRecord(CloudRecordID{"period-p2"}, offline);
    printed_.clear();
    EXPECT_THROW(migrate(), CloudError);
    // p1 was saved before the check of p2 failed, and it stays. p3 would have come next and was
    // not reached.
    EXPECT_TRUE(recordExists("period-p1"));
    EXPECT_FALSE(recordExists("period-p3"));
    EXPECT_EQ(printedCount("✅ Migration complete!"), 0);
}

} // namespace
