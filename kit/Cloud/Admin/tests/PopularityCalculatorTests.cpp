#include "AdminJobTest.h"
#include "PopularityCalculator.h"
#include "PropertyList.h"
#include "SimpleError.h"
#include "SqliteFileAlone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

const CloudError offline(CloudError::Code::networkFailure, QStringLiteral("The network went away"));

// Records the profiles each read hands to the aggregation.
class ObservedCalculator : public PopularityCalculator {
public:
    using PopularityCalculator::PopularityCalculator;

    QCoro::Task<Profiles> fetchUserProfiles(const std::optional<QDateTime>& modifiedAfter,
                                            const Progress& onProgress) override
    {
        auto reading = PopularityCalculator::fetchUserProfiles(modifiedAfter, onProgress);
        const Profiles profiles = co_await reading;
        QStringList names;
        for (const ProfileEngagement& profile : profiles) {
            names.append(profile.recordName);
        }
        reads.append(names);
        co_return profiles;
    }

    QCoro::Task<ScoreWriteCounts> updateVistrelScores(const Scores& scores,
                                                      const Progress& onProgress) override
    {
        if (beforeScores) {
            beforeScores();
        }
        return PopularityCalculator::updateVistrelScores(scores, onProgress);
    }

    QList<QStringList> reads;
    std::function<void()> beforeScores;
};

class PopularityTest : public AdminJobTest {
protected:
    ScoreWriteCounts run() { return awaitTask(calculator_.updatePopularityScores(collectReports())); }

    AdminCatalogCache::BuildState buildState() const
    {
        return cache_.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile());
    }
    AdminCatalogCache::EngagementCache engagement() const
    {
        return cache_.load(AdminCatalogCache::EngagementCache{}, AdminCatalogCache::engagementCacheFile());
    }
    bool cacheFileExists(const QString& name) const { return QFile::exists(cache_.directory() + "/" + name); }

    // Users "_u000"… each with the vistrel "v<index mod vistrels>" in their library.
    void addUsers(int count, int vistrels)
    {
        builder_->addVistrels("v", vistrels);
        for (int i = 0; i < count; ++i) {
            builder_->addProfile(QStringLiteral("_u%1").arg(i, 3, 10, QLatin1Char('0')), "User", true, {},
                                 {QStringLiteral("v-%1").arg(i % vistrels, 4, 10, QLatin1Char('0'))});
        }
    }
    qsizetype reportCount(const QString& text) const { return reports_.count(text); }
    // A stored score that no run would write, so that a write of any value shows.
    void storeScore(const QString& vistrel, qint64 score)
    {
        CloudRecord record = container_->embedded().fetch(CloudRecordID{vistrel});
        record.setValue(QStringLiteral("popularityScore"), score);
        container_->embedded().save(record);
    }

    ObservedCalculator calculator_{manager_, cache_, 300, clock_};
};

struct RunCase {
    const char* name;
    std::function<void(PopularityTest&)> body;
};

class PopularityRunTest : public PopularityTest, public ::testing::WithParamInterface<RunCase> {
public:
    using PopularityTest::addUsers;
    using PopularityTest::buildState;
    using PopularityTest::cacheFileExists;
    using PopularityTest::catchUpClock;
    using PopularityTest::engagement;
    using PopularityTest::reportCount;
    using PopularityTest::run;
    using PopularityTest::storedScores;
    using PopularityTest::warnings;
    ObservedCalculator& calculator() { return calculator_; }
    AdminCatalogCache& cache() { return cache_; }
    ScriptedCloudContainer& container() { return *container_; }
    ManualClock& clock() { return clock_; }
    QStringList& reports() { return reports_; }
    QStringList& printed() { return printed_; }
};

TEST_P(PopularityRunTest, Runs)
{
    GetParam().body(*this);
}

const RunCase runCases[] = {
    {"FirstRunBootstrapsInCreationOrderAndStoresOnlyTheWatermark",
     [](PopularityTest& base) {
         auto& t = static_cast<PopularityRunTest&>(base);
         t.addUsers(3, 2);
         t.run();
         EXPECT_TRUE(t.warnings().isEmpty());
         EXPECT_EQ(t.reports().mid(0, 2), QStringList({"Starting popularity calculation...",
                                                       "Bootstrapping engagement aggregation..."}));
         EXPECT_EQ(t.calculator().reads,
                   QList<QStringList>({{"profile-_u000", "profile-_u001", "profile-_u002"}}));
         const QVariantMap stored =
             PropertyList::readFile(t.cache().directory() + "/build-state.plist").toMap();
         EXPECT_EQ(stored.keys(), QStringList({"lastUserProfileProcessedAt", "schemaVersion"}));
         EXPECT_EQ(t.buildState().schemaVersion, 1);
         EXPECT_EQ(t.storedScores().value("v-0000"), 2);
         EXPECT_EQ(t.storedScores().value("v-0001"), 1);
     }},
    {"WatermarkWithoutSnapshotsWarnsOnceAndRebuilds",
     [](PopularityTest& base) {
         auto& t = static_cast<PopularityRunTest&>(base);
         t.addUsers(2, 2);
         AdminCatalogCache::BuildState state;
         state.lastUserProfileProcessedAt = t.clock().now().addDays(-1);
         t.cache().save(state, AdminCatalogCache::buildStateFile());
         t.run();
         ASSERT_EQ(t.warnings().size(), 1);
         EXPECT_TRUE(
             t.warnings()[0].endsWith("Local engagement cache is missing; running full engagement rebuild."));
         EXPECT_EQ(t.reportCount("Bootstrapping engagement aggregation..."), 1);
         EXPECT_EQ(t.engagement().userSnapshots.size(), 2);
     }},
    {"NoChangedProfileStillSavesTheReadStartAsWatermark",
     [](PopularityTest& base) {
         auto& t = static_cast<PopularityRunTest&>(base);
         t.addUsers(2, 2);
         t.run();
         const auto cacheBefore = t.engagement();
         AdminCatalogCache::BuildState state = t.buildState();
         state.lastUserProfileProcessedAt = QDateTime::currentDateTimeUtc().addSecs(3600);
         t.cache().save(state, AdminCatalogCache::buildStateFile());
         t.clock().advance(60'000);
         t.reports().clear();
         t.printed().clear();
         const QDateTime readStart = t.clock().now();
         t.run();
         EXPECT_TRUE(t.printed().contains("📊 Found 0 changed user profiles"));
         EXPECT_EQ(t.reportCount("Found 0 changed user profiles"), 1);
         EXPECT_EQ(t.reportCount("No changed user profiles to process"), 1);
         EXPECT_EQ(t.buildState().lastUserProfileProcessedAt, readStart);
         EXPECT_EQ(t.engagement(), cacheBefore);
     }},
    {"TwoHundredFiftyProfilesArriveInPagesOfOneHundred",
     [](PopularityTest& base) {
         auto& t = static_cast<PopularityRunTest&>(base);
         t.addUsers(250, 10);
         t.container().faults().clearOperations();
         t.run();
         QList<int> pages;
         for (const auto& operation : t.container().faults().operations()) {
             if (operation.name == "query") {
                 pages.append(operation.recordCount);
             }
         }
         EXPECT_EQ(pages, QList<int>({100, 100, 50}));
         for (int batch = 1; batch <= 3; ++batch) {
             EXPECT_EQ(t.reportCount(QStringLiteral("Fetching user profiles (batch %1)...").arg(batch)), 1);
         }
         EXPECT_EQ(t.reportCount("Processed 200/250 user profiles..."), 1);
         EXPECT_EQ(t.storedScores().value("v-0003"), 25);
     }},
    {"AProfileAtTheWatermarkIsReadAgain",
     [](PopularityTest& base) {
         auto& t = static_cast<PopularityRunTest&>(base);
         t.addUsers(3, 2);
         t.catchUpClock();
         t.run();
         const QDateTime watermark = *t.buildState().lastUserProfileProcessedAt;
         const CloudRecord last = t.container().embedded().fetch(CloudRecordID{"profile-_u002"});
         EXPECT_EQ(last.modificationDate(), watermark);
         t.run();
         ASSERT_EQ(t.calculator().reads.size(), 2);
         EXPECT_TRUE(t.calculator().reads[1].contains("profile-_u002"));
     }},
    {"AFailedSecondPageFallsBackToAFullReadFromBatchOne",
     [](PopularityTest& base) {
         auto& t = static_cast<PopularityRunTest&>(base);
         t.addUsers(150, 5);
         t.run();
         t.reports().clear();
         t.container().faults().failQueryPage(2, offline);
         t.run();
         ASSERT_EQ(t.warnings().size(), 1);
         EXPECT_TRUE(t.warnings()[0].endsWith(
             "falling back to full engagement rebuild. Error: The network went away"));
         const qsizetype fallback =
             t.reports().indexOf("Incremental query failed, running full engagement rebuild...");
         ASSERT_GE(fallback, 0);
         EXPECT_EQ(t.reports().mid(fallback + 1, 2), QStringList({"Fetching user profiles (batch 1)...",
                                                                  "Fetching user profiles (batch 2)..."}));
         EXPECT_EQ(t.reportCount("Bootstrapping engagement aggregation..."), 0);
         EXPECT_EQ(t.calculator().reads.size(), 2);
         EXPECT_EQ(t.calculator().reads.last().size(), 150);
     }},
    {"TwoFailedProfilesOfAPageFailTheRunAndWriteNothing",
     [](PopularityTest& base) {
         auto& t = static_cast<PopularityRunTest&>(base);
         t.addUsers(100, 4);
         const CloudError damaged(CloudError::Code::internalError, QStringLiteral("Damaged record"));
         t.container().faults().failRecord(CloudRecordID{"profile-_u010"}, damaged);
         t.container().faults().failRecord(CloudRecordID{"profile-_u020"}, damaged);
         try {
             t.run();
             ADD_FAILURE() << "the run succeeded";
         } catch (const CloudError& error) {
             EXPECT_EQ(error.errorCode(), CloudError::Code::partialFailure);
             EXPECT_TRUE(error.localizedDescription().contains("profile-_u010, profile-_u020"));
         }
         const QStringList& lines = t.printed();
         const qsizetype fetched = lines.indexOf("📊 Fetched 98 user profiles");
         ASSERT_GE(fetched, 2);
         EXPECT_EQ(lines[fetched - 2], "⚠️ Error fetching individual user profile: Damaged record");
         EXPECT_EQ(lines[fetched - 1], "⚠️ Error fetching individual user profile: Damaged record");
         EXPECT_EQ(lines[fetched + 1], "⚠️ 2 records failed to fetch in this batch");
         EXPECT_TRUE(lines.contains("❌ Popularity calculation failed:"));
         EXPECT_EQ(t.storedScores().value("v-0000"), 0);
         EXPECT_FALSE(t.cacheFileExists("build-state.plist"));
         EXPECT_FALSE(t.cacheFileExists("engagement-cache.plist"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, PopularityRunTest, ::testing::ValuesIn(runCases),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST_F(PopularityTest, ASecondRunAtTheSameTimeFailsAtOnce)
{
    addUsers(2, 2);
    const auto held = cache_.lockJob(AdminCatalogCache::Job::engagementAggregation);
    EXPECT_THROW(run(), SimpleError);
    EXPECT_TRUE(printedLine("❌ Popularity calculation failed:"));
    EXPECT_FALSE(cacheFileExists("build-state.plist"));
    EXPECT_TRUE(storedScores().value("v-0000") == 0);
}

// Half a million profiles name about twenty million vistrels: a read numbers each vistrel once, and
// every profile's lists hold its number, on every page.
TEST_F(PopularityTest, AReadNumbersEachVistrelOnceAcrossProfilesAndPages)
{
    addUsers(250, 2);
    builder_->addProfile("_both", "Both", true, {"v-0001"}, {"v-0000", "v-0001"});
    const PopularityCalculator::Profiles profiles =
        awaitTask(calculator_.fetchUserProfiles(std::nullopt, collectReports()));
    ASSERT_EQ(profiles.size(), 251);
    EXPECT_EQ(profiles.vistrelNames.size(), 2);
    // Profile "_u<i>" names "v-000<i mod 2>"; pages hold 100 profiles, so the last page names them again.
    QHash<QString, QList<qint32>> idsByName;
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        const QString name = profiles[i].recordName;
        const QString expected =
            name == "profile-_both" ? QString() : QStringLiteral("v-000%1").arg(name.right(3).toInt() % 2);
        if (expected.isEmpty()) {
            EXPECT_EQ(profiles.snapshot(i),
                      (AdminCatalogCache::UserEngagementSnapshot{{"v-0000", "v-0001"}, {"v-0001"}}));
            continue;
        }
        ASSERT_EQ(profiles.snapshot(i), (AdminCatalogCache::UserEngagementSnapshot{{expected}, {}})) << name.toStdString();
        EXPECT_EQ(profiles[i].engagement.librarySize, 1) << name.toStdString();
        // The same vistrel, the same number, on every page.
        if (!idsByName.contains(expected)) {
            idsByName.insert(expected, profiles[i].engagement.ids);
        }
        EXPECT_EQ(profiles[i].engagement.ids, idsByName.value(expected)) << name.toStdString();
    }
    EXPECT_EQ(idsByName.size(), 2);
    EXPECT_EQ(profiles[0].recordName, "profile-_u000");
    EXPECT_TRUE(profiles[0].modificationDate.has_value());
}

// The counts every profile gives when counted from nothing.
AdminCatalogCache::EngagementCache countedFromScratch(const QList<CloudRecord>& profiles)
{
    AdminCatalogCache::EngagementCache cache;
    for (const CloudRecord& profile : profiles) {
        AdminCatalogCache::UserEngagementSnapshot snapshot{
            PopularityCalculator::referencedRecordNames(profile, "library"),
            PopularityCalculator::referencedRecordNames(profile, "favorites")};
        for (const QString& id : std::as_const(snapshot.libraryIds)) {
            ++cache.vistrelStats[id].libraryCount;
        }
        for (const QString& id : std::as_const(snapshot.favoriteIds)) {
            ++cache.vistrelStats[id].favoritesCount;
        }
        cache.userSnapshots.insert(profile.recordID().recordName, snapshot);
    }
    return cache;
}

TEST_F(PopularityTest, AggregationCountsEachReferenceOncePerListAndDropsEmptiedEntries)
{
    builder_->addVistrels("v", 2);
    builder_->addProfile("_a", "A", true, {"v-0000"}, {"v-0000", "v-0000"});
    builder_->addProfile("_b", "B", true, {}, {"v-0001"});
    run();
    EXPECT_EQ(storedScores().value("v-0000"), 3);
    EXPECT_EQ(engagement().vistrelStats.value("v-0000"), (AdminCatalogCache::EngagementStats{1, 1}));

    struct Case {
        const char* name;
        QStringList library;
        QStringList favorites;
        qint64 scoreOfSecond;
        bool entryKept;
    };
    // _b loses its one reference, then a removal is applied to a count already at 0.
    const Case cases[] = {{"last reference lost", {}, {}, 0, false}, {"removal at 0", {}, {}, 0, false}};
    for (const Case& step : cases) {
        AdminCatalogCache::EngagementCache current = engagement();
        if (QString(step.name) == "removal at 0") {
            current.userSnapshots.insert("profile-_b",
                                         AdminCatalogCache::UserEngagementSnapshot{{"v-0001"}, {}});
            current.vistrelStats["v-0001"] = {0, 0};
            storeScore("v-0001", 41);
        }
        editProfile("_b", step.library, step.favorites);
        const CloudRecord changed = container_->embedded().fetch(CloudRecordID{"profile-_b"});
        awaitTask(calculator_.applyIncrementalEngagementUpdate(PopularityCalculator::engagementOf({changed}),
                                                               current, collectReports()));
        EXPECT_EQ(storedScores().value("v-0001"), step.scoreOfSecond) << step.name;
        EXPECT_EQ(engagement().vistrelStats.contains("v-0001"), step.entryKept) << step.name;
        EXPECT_GE(engagement().vistrelStats.value("v-0001").libraryCount, 0) << step.name;
    }
}

TEST_F(PopularityTest, AFullRebuildPrintsItsCountsAndZeroesWhatLostItsLastReference)
{
    builder_->addVistrels("v", 3);
    // Favourites, then library.
    builder_->addProfile("_a", "A", true, {"v-0000", "v-0000"}, {"v-0000", "v-0001"});
    builder_->addProfile("_b", "B", true, {"v-0002"}, {"v-0001"});
    const QList<CloudRecord> both{container_->embedded().fetch(CloudRecordID{"profile-_a"}),
                                  container_->embedded().fetch(CloudRecordID{"profile-_b"})};
    awaitTask(
        calculator_.rebuildEngagementAggregation(PopularityCalculator::engagementOf(both), collectReports()));
    for (const char* line : {"📊 Rebuilding engagement aggregation from 2 profiles",
                             "📊 Statistics:", "   - Total library entries: 3", "   - Total favorites: 2",
                             "   - Unique vistrels with engagement: 3"}) {
        EXPECT_TRUE(printedLine(QString::fromUtf8(line))) << line << "\n"
                                                          << printed_.join('\n').toStdString();
    }
    EXPECT_EQ(reportCount("Analyzing all user engagement..."), 1);
    EXPECT_EQ(reportCount("Saving updated vistrel popularity scores..."), 1);
    EXPECT_EQ(storedScores(), (QHash<QString, qint64>{{"v-0000", 3}, {"v-0001", 2}, {"v-0002", 2}}));
    EXPECT_EQ(engagement().userSnapshots.value("profile-_a").libraryIds, (QStringList{"v-0000", "v-0001"}));

    // Over no profiles: every vistrel the saved counts held falls to 0, and the cache is saved empty.
    for (const char* vistrel : {"v-0000", "v-0001", "v-0002"}) {
        storeScore(vistrel, 41);
    }
    printed_.clear();
    awaitTask(calculator_.rebuildEngagementAggregation({}, collectReports()));
    for (const char* line :
         {"📊 Rebuilding engagement aggregation from 0 profiles", "   - Total library entries: 0",
          "   - Total favorites: 0", "   - Unique vistrels with engagement: 0"}) {
        EXPECT_TRUE(printedLine(QString::fromUtf8(line))) << line;
    }
    EXPECT_EQ(storedScores(), (QHash<QString, qint64>{{"v-0000", 0}, {"v-0001", 0}, {"v-0002", 0}}));
    const AdminCatalogCache::EngagementCache emptied = engagement();
    EXPECT_TRUE(emptied.userSnapshots.isEmpty());
    EXPECT_TRUE(emptied.vistrelStats.isEmpty());
    EXPECT_EQ(emptied.schemaVersion, 1);
}

TEST_F(PopularityTest, AnIncrementalUpdateMovesOnlyWhatChangedAndStillSavesItsSnapshots)
{
    builder_->addVistrels("v", 3);
    builder_->addProfile("_a", "A", true, {"v-0001"}, {"v-0002", "v-0000"});
    const CloudRecord unchanged = container_->embedded().fetch(CloudRecordID{"profile-_a"});
    AdminCatalogCache::EngagementCache current;
    current.schemaVersion = 7;
    current.userSnapshots.insert("profile-_a",
                                 AdminCatalogCache::UserEngagementSnapshot{{"v-0002", "v-0000"}, {"v-0001"}});
    current.vistrelStats = {{"v-0000", {1, 0}}, {"v-0001", {0, 1}}, {"v-0002", {1, 0}}};
    for (const char* vistrel : {"v-0000", "v-0001", "v-0002"}) {
        storeScore(vistrel, 41);
    }

    struct Case {
        const char* name;
        AdminCatalogCache::EngagementCache cache;
        QString touchedLine;
        QHash<QString, qint64> scores;
        QHash<QString, AdminCatalogCache::EngagementStats> stats;
    };
    AdminCatalogCache::EngagementCache withoutSnapshot = current;
    withoutSnapshot.userSnapshots = {};
    withoutSnapshot.vistrelStats.clear();
    const Case cases[] = {
        {"unchanged lists",
         current,
         "📊 Incremental engagement update touched 0 vistrels",
         {{"v-0000", 41}, {"v-0001", 41}, {"v-0002", 41}},
         current.vistrelStats},
        {"no snapshot yet",
         withoutSnapshot,
         "📊 Incremental engagement update touched 3 vistrels",
         {{"v-0000", 1}, {"v-0001", 2}, {"v-0002", 1}},
         {{"v-0000", {1, 0}}, {"v-0001", {0, 1}}, {"v-0002", {1, 0}}}},
    };
    for (const Case& one : cases) {
        printed_.clear();
        awaitTask(calculator_.applyIncrementalEngagementUpdate(
            PopularityCalculator::engagementOf({unchanged}), one.cache, collectReports()));
        EXPECT_TRUE(printedLine(one.touchedLine)) << one.name << ": " << printed_.join('\n').toStdString();
        EXPECT_EQ(storedScores(), one.scores) << one.name;
        const AdminCatalogCache::EngagementCache saved = engagement();
        EXPECT_EQ(saved.schemaVersion, 7) << one.name;
        EXPECT_EQ(saved.vistrelStats, one.stats) << one.name;
        EXPECT_EQ(saved.userSnapshots.value("profile-_a").libraryIds, (QStringList{"v-0000", "v-0002"}))
            << one.name << ": the snapshot is saved sorted";
    }

    // No changed profiles: said so, and the file is left as it is.
    QFile file(cache_.directory() + "/" + AdminCatalogCache::engagementCacheFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    const QDateTime written = QFileInfo(file).lastModified();
    file.close();
    awaitTask(calculator_.applyIncrementalEngagementUpdate({}, current, collectReports()));
    EXPECT_EQ(reportCount("No changed user profiles to process"), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
}

TEST_F(PopularityTest, RandomEditsKeepIncrementalCountsEqualToAFullRebuild)
{
    constexpr int users = 12;
    constexpr int vistrels = 8;
    builder_->addVistrels("v", vistrels);
    for (int i = 0; i < users; ++i) {
        builder_->addProfile(QStringLiteral("_r%1").arg(i), "R", true);
    }
    PopularityCalculator::Scores zero;
    for (int v = 0; v < vistrels; ++v) {
        zero.insert(QStringLiteral("v-%1").arg(v, 4, 10, QLatin1Char('0')), 0);
    }
    awaitTask(calculator_.updateVistrelScores(zero, collectReports()));
    run();
    QRandomGenerator random(31);
    const auto randomList = [&] {
        QStringList names;
        const int count = random.bounded(4);
        for (int i = 0; i < count; ++i) {
            names.append(QStringLiteral("v-%1").arg(random.bounded(vistrels), 4, 10, QLatin1Char('0')));
        }
        return names;
    };
    for (int round = 0; round < 50; ++round) {
        QList<CloudRecord> changed;
        for (int edit = random.bounded(1, 4); edit > 0; --edit) {
            const QString user = QStringLiteral("_r%1").arg(random.bounded(users));
            editProfile(user, randomList(), randomList());
            changed.append(container_->embedded().fetch(CloudRecordID{"profile-" + user}));
        }
        awaitTask(calculator_.applyIncrementalEngagementUpdate(PopularityCalculator::engagementOf(changed),
                                                               engagement(), collectReports()));

        QList<CloudRecord> all;
        for (int i = 0; i < users; ++i) {
            all.append(container_->embedded().fetch(CloudRecordID{QStringLiteral("profile-_r%1").arg(i)}));
        }
        const AdminCatalogCache::EngagementCache expected = countedFromScratch(all);
        const AdminCatalogCache::EngagementCache actual = engagement();
        ASSERT_EQ(actual.userSnapshots, expected.userSnapshots) << "round " << round;
        QHash<QString, AdminCatalogCache::EngagementStats> nonZero;
        for (auto it = expected.vistrelStats.cbegin(); it != expected.vistrelStats.cend(); ++it) {
            nonZero.insert(it.key(), *it);
        }
        ASSERT_EQ(actual.vistrelStats, nonZero) << "round " << round;
        const QHash<QString, qint64> scores = storedScores();
        for (int v = 0; v < vistrels; ++v) {
            const QString id = QStringLiteral("v-%1").arg(v, 4, 10, QLatin1Char('0'));
            const auto stats = expected.vistrelStats.value(id);
            ASSERT_EQ(scores.value(id), stats.libraryCount + 2 * stats.favoritesCount) << id.toStdString();
        }
    }
}

TEST_F(PopularityTest, ScoreWriterBatchesByOneHundredAndKeepsOtherFields)
{
    for (int count : {100, 101}) {
        PopularityCalculator::Scores scores;
        for (int i = 0; i < count; ++i) {
            scores.insert(QStringLiteral("w%1-%2").arg(count).arg(i), i);
        }
        builder_->addVistrels(QStringLiteral("w%1").arg(count), count);
        reports_.clear();
        const ScoreWriteCounts counts = awaitTask(calculator_.updateVistrelScores(scores, collectReports()));
        EXPECT_EQ(counts.written, 0) << "no record is named like the scores";
        EXPECT_EQ(counts.missing.size(), count);
        const QStringList expected = count == 100 ? QStringList{"Updating vistrel scores (batch 1/1)..."}
                                                  : QStringList{"Updating vistrel scores (batch 1/2)...",
                                                                "Updating vistrel scores (batch 2/2)..."};
        EXPECT_EQ(reports_, expected);
    }

    builder_->addVistrels("t", 3);
    attachAsset("t-0002");
    const qsizetype copies = temporaryCopies();
    retitleBeforeEachSave("t-0001", "Renamed");
    const ScoreWriteCounts counts = awaitTask(calculator_.updateVistrelScores(
        {{"t-0000", 0}, {"t-0001", 7}, {"t-0002", 9}, {"gone", 4}}, collectReports()));
    container_->faults().setBeforeCall({});
    EXPECT_EQ(counts.written, 3);
    EXPECT_EQ(temporaryCopies(), copies) << "the writer keeps no copy of an asset";
    EXPECT_EQ(counts.missing, QStringList({"gone"}));
    EXPECT_TRUE(counts.failed.isEmpty());
    const CloudRecord renamed = container_->embedded().fetch(CloudRecordID{"t-0001"});
    EXPECT_EQ(renamed.get<QString>("title"), "Renamed");
    EXPECT_EQ(renamed.get<qint64>("popularityScore"), 7);
    EXPECT_EQ(storedScores().value("t-0000"), 0);
    EXPECT_TRUE(printedLine("📊 Fetched 3/4 vistrel records"));
    EXPECT_TRUE(printedLine("⚠️ Failed to fetch 1 vistrels"));
}

TEST_F(PopularityTest, AWholeFailureInTheSecondOfThreeBatchesKeepsTheFirstAndSkipsTheThird)
{
    builder_->addVistrels("b", 300);
    PopularityCalculator::Scores scores;
    for (int i = 0; i < 300; ++i) {
        scores.insert(QStringLiteral("b-%1").arg(i, 4, 10, QLatin1Char('0')), 50);
    }
    int fetches = 0;
    container_->faults().setBeforeCall([&](const QString& call) {
        if (call == "fetch" && ++fetches == 2) {
            throw offline;
        }
    });
    EXPECT_THROW(awaitTask(calculator_.updateVistrelScores(scores, collectReports())), CloudError);
    container_->faults().setBeforeCall({});
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(storedScores().values().count(50), 100);
    // The failure ended the bulk run too, which copied the first batch back into the database file.
    EXPECT_EQ(countInFileAlone(container_->embedded().databasePath(), path(QStringLiteral("alone.sqlite")),
                               QStringLiteral("SELECT count(*) FROM fields WHERE key = 'popularityScore' AND "
                                              "value = 50")),
              100);
    EXPECT_TRUE(printedLine("❌ Fetch vistrels batch failed:"));
    EXPECT_TRUE(printedLine("❌ CloudKit Error in fetchVistrelsBatch:"));
}

TEST_F(PopularityTest, OneFailedSaveFailsTheRunKeepsCacheAndWatermarkAndTheNextRunWritesIt)
{
    addUsers(4, 4);
    run();
    const auto stateBefore = buildState();
    const auto cacheBefore = engagement();
    editProfile("_u000", {"v-0001"}, {});
    editProfile("_u002", {"v-0003"}, {});
    container_->faults().failSave(CloudRecordID{"v-0003"}, CloudError(CloudError::Code::serverRejectedRequest,
                                                                      QStringLiteral("Rejected")));
    clock_.advance(1000);
    try {
        run();
        ADD_FAILURE() << "the run succeeded";
    } catch (const CloudError& error) {
        EXPECT_TRUE(error.localizedDescription().contains("v-0003"));
    }
    EXPECT_TRUE(printedLine("⚠️ Error saving vistrel v-0003: Rejected"));
    EXPECT_EQ(buildState(), stateBefore);
    EXPECT_EQ(engagement(), cacheBefore);

    container_->faults().clearRecordFailures();
    const ScoreWriteCounts counts = run();
    EXPECT_TRUE(counts.failed.isEmpty());
    EXPECT_EQ(storedScores().value("v-0003"), 2);
    EXPECT_EQ(storedScores().value("v-0001"), 2);
    EXPECT_EQ(storedScores().value("v-0000"), 0);
}

// The cache is written beside the scores; a cache file that cannot be put in place fails the run only
// once every score is written, and moves no watermark.
TEST_F(PopularityTest, ACacheFileThatCannotBeWrittenFailsTheRunAfterTheScores)
{
    addUsers(4, 2);
    const QString inTheWay =
        cache_.directory() + "/" + AdminCatalogCache::engagementCacheFile() + "/in-the-way";
    calculator_.beforeScores = [&] { ASSERT_TRUE(QDir().mkpath(inTheWay)); };
    EXPECT_ANY_THROW(run());
    EXPECT_EQ(storedScores().value("v-0000"), 2);
    EXPECT_EQ(storedScores().value("v-0001"), 2);
    EXPECT_FALSE(buildState().lastUserProfileProcessedAt.has_value());
    EXPECT_TRUE(QFileInfo(inTheWay).isDir());
    EXPECT_TRUE(printedLine("❌ Popularity calculation failed:"));
}

class PeriodQueryTest : public PopularityTest {
protected:
    void addPeriod(const QString& name, const std::optional<QHash<QString, VistrelStats>>& stats)
    {
        PeriodStatsRecord record(name);
        if (stats) {
            record.setStats(*stats);
        }
        container_->embedded().save(record.record());
    }
};

TEST_F(PeriodQueryTest, QueriesAnswerFromStoredScoresAndSnapshots)
{
    logged_.clear();
    EXPECT_TRUE(awaitTask(calculator_.discoverAvailablePeriods()).isEmpty());
    EXPECT_EQ(debugLines().size(), 3) << "discovering, one page, discovered";

    addPeriod("period-2026-W05", QHash<QString, VistrelStats>{{"a", {1, 0}}, {"b", {0, 3}}, {"c", {2, 1}}});
    addPeriod("period-2026-W12", std::nullopt);
    addPeriod("legacy-name", QHash<QString, VistrelStats>{{"a", {1, 1}}});
    EXPECT_EQ(awaitTask(calculator_.discoverAvailablePeriods()),
              QStringList({"legacy-name", "2026-W12", "2026-W05"}));

    struct Case {
        const char* period;
        int limit;
        QStringList expected;
    };
    const Case cases[] = {{"2026-W05", 2, {"b", "c"}},
                          {"2026-W05", 10, {"b", "c", "a"}},
                          {"2026-W05", 0, {}},
                          {"2026-W05", -3, {}},
                          {"2026-W12", 5, {}}};
    for (const Case& one : cases) {
        logged_.clear();
        const PeriodStatsRecord record = awaitTask(calculator_.getPeriodStats(one.period));
        QStringList ids;
        for (const auto& entry : awaitTask(calculator_.getTopVistrelsForPeriod(record, one.limit))) {
            ids.append(entry.vistrelId);
        }
        EXPECT_EQ(ids, one.expected) << one.period << " " << one.limit;
        EXPECT_EQ(debugLines().size(), 3) << "fetching, getting, found";
    }
    try {
        awaitTask(calculator_.getPeriodStats("2020-01-01"));
        ADD_FAILURE() << "a missing period was found";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.errorCode(), CloudError::Code::unknownItem);
    }

    CloudFixtureBuilder::Vistrel top;
    for (const auto& [name, score] : {std::pair{"low", 1}, {"high", 9}, {"middle", 5}}) {
        top.name = name;
        top.popularityScore = score;
        top.withMedia = false;
        builder_->addVistrel(top);
    }
    QStringList names;
    for (const VistrelRecord& vistrel : awaitTask(calculator_.getTopPopularVistrels(2))) {
        names.append(vistrel.recordID().recordName);
    }
    EXPECT_EQ(names, QStringList({"high", "middle"}));
    EXPECT_TRUE(awaitTask(calculator_.getTopPopularVistrels(0)).isEmpty());
    EXPECT_TRUE(awaitTask(calculator_.getTopPopularVistrels(-1)).isEmpty());
}

} // namespace
