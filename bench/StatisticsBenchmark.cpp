// One popularity run over a bulk-seeded database (vistrel-cloud seed-bulk), full and then incremental over
// 1 % changed profiles, each against hand-written SQL that reaches the same counts and score updates on
// the same file (prepared statements, one transaction). Then the period statistics from a profile scan
// (first, so that its peak memory is its own) against a hand GROUP BY, the period snapshot from the
// aggregated counts against the same map built by hand, and the trending ranking over the seeded periods.
// The scan and the snapshot run three times each, in turns with their hand versions, and compare medians:
// one pair on a loaded machine swings by a third. Prints the phases, the ratios and the peak memory.
//
//   StatisticsBenchmark SEEDED_FOLDER
#include "AdminCatalogCache.h"
#include "CloudFixtureBuilder.h"
#include "EmbeddedCloudContainer.h"
#include "PopularityCalculator.h"
#include "StandardOutput.h"
#include "RunMeasures.h"
#include "TaskWaiter.h"
#include "TrendingCalculator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using RunMeasures::median;
using RunMeasures::peakKilobytes;
using RunMeasures::seconds;
using RunMeasures::wait;

// The run with its reading and writing phases timed; aggregation is the rest.
class TimedCalculator : public PopularityCalculator {
public:
    using PopularityCalculator::PopularityCalculator;
    double reading = 0;
    double writing = 0;
    qsizetype read = 0;

    QCoro::Task<Profiles> fetchUserProfiles(const std::optional<QDateTime>& modifiedAfter,
                                            const Progress& onProgress) override
    {
        QElapsedTimer timer;
        timer.start();
        auto fetching = PopularityCalculator::fetchUserProfiles(modifiedAfter, onProgress);
        const Profiles profiles = co_await fetching;
        reading += seconds(timer);
        read += profiles.size();
        co_return profiles;
    }
    QCoro::Task<ScoreWriteCounts> updateVistrelScores(const Scores& scores,
                                                      const Progress& onProgress) override
    {
        QElapsedTimer timer;
        timer.start();
        auto updating = PopularityCalculator::updateVistrelScores(scores, onProgress);
        const ScoreWriteCounts counts = co_await updating;
        writing += seconds(timer);
        co_return counts;
    }
};

struct Phases {
    double reading = 0;
    double counting = 0;
    double writing = 0;
    double total() const { return reading + counting + writing; }
};

void check(int code, sqlite3* database)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(database));
        std::exit(1);
    }
}

// Hand-written SQL over the same store: read the profiles' reference rows, count, and write the scores.
class HandSql {
public:
    explicit HandSql(const QString& file)
    {
        check(sqlite3_open(QFile::encodeName(file).constData(), &database_), database_);
        sqlite3_busy_timeout(database_, 5000);
    }
    ~HandSql() { sqlite3_close(database_); }

    // Full: every profile. Incremental: the profiles changed after `after`, against the kept snapshots.
    Phases run(std::optional<qint64> after)
    {
        Phases phases;
        QElapsedTimer timer;
        timer.start();
        QHash<QString, std::pair<QSet<QString>, QSet<QString>>> read;
        sqlite3_stmt* select = nullptr;
        check(sqlite3_prepare_v2(
                  database_,
                  "SELECT r.name, f.key, f.value FROM records r JOIN fields f ON f.record = r.id "
                  "WHERE r.type = 'UserProfile' AND r.modified > ? AND f.position >= 0 "
                  "AND f.key IN ('library', 'favorites')",
                  -1, &select, nullptr),
              database_);
        sqlite3_bind_int64(select, 1, after.value_or(-1));
        while (sqlite3_step(select) == SQLITE_ROW) {
            const QString name =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
            const bool library =
                std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)), "library") == 0;
            const QString reference =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)));
            auto& lists = read[name];
            (library ? lists.first : lists.second).insert(reference.section(QLatin1Char(':'), 1));
        }
        sqlite3_finalize(select);
        phases.reading = seconds(timer);

        timer.restart();
        QSet<QString> touched;
        if (!after) {
            snapshots_.clear();
            counts_.clear();
        }
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            const auto old = snapshots_.value(it.key());
            for (const QString& id : old.first - it->first) {
                --counts_[id].first;
                touched.insert(id);
            }
            for (const QString& id : it->first - old.first) {
                ++counts_[id].first;
                touched.insert(id);
            }
            for (const QString& id : old.second - it->second) {
                --counts_[id].second;
                touched.insert(id);
            }
            for (const QString& id : it->second - old.second) {
                ++counts_[id].second;
                touched.insert(id);
            }
            snapshots_.insert(it.key(), *it);
        }
        phases.counting = seconds(timer);

        timer.restart();
        check(sqlite3_exec(database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), database_);
        sqlite3_stmt* score = nullptr;
        sqlite3_stmt* stamp = nullptr;
        check(sqlite3_prepare_v2(
                  database_,
                  "UPDATE fields SET value = ? WHERE key = 'popularityScore' AND position = -1 AND "
                  "record = (SELECT id FROM records WHERE zone = '_defaultZone' AND name = ?)",
                  -1, &score, nullptr),
              database_);
        check(sqlite3_prepare_v2(database_,
                                 "UPDATE records SET modified = ?, change_tag = hex(randomblob(8)) "
                                 "WHERE zone = '_defaultZone' AND name = ?",
                                 -1, &stamp, nullptr),
              database_);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (const QString& id : std::as_const(touched)) {
            const auto stats = counts_.value(id);
            const QByteArray name = id.toUtf8();
            sqlite3_bind_int64(score, 1, stats.first + 2 * stats.second);
            sqlite3_bind_text(score, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            check(sqlite3_step(score), database_);
            sqlite3_reset(score);
            sqlite3_bind_int64(stamp, 1, now);
            sqlite3_bind_text(stamp, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            check(sqlite3_step(stamp), database_);
            sqlite3_reset(stamp);
        }
        sqlite3_finalize(score);
        sqlite3_finalize(stamp);
        check(sqlite3_exec(database_, "COMMIT", nullptr, nullptr, nullptr), database_);
        phases.writing = seconds(timer);
        updated_ = touched.size();
        return phases;
    }
    qsizetype updated() const { return updated_; }

private:
    sqlite3* database_ = nullptr;
    QHash<QString, std::pair<QSet<QString>, QSet<QString>>> snapshots_;
    QHash<QString, std::pair<qint64, qint64>> counts_;
    qsizetype updated_ = 0;
};

// The vistrel record names, by hand.
QStringList vistrelNames(sqlite3* database)
{
    QStringList names;
    sqlite3_stmt* select = nullptr;
    check(
        sqlite3_prepare_v2(database, "SELECT name FROM records WHERE type = 'Vistrel'", -1, &select, nullptr),
        database);
    while (sqlite3_step(select) == SQLITE_ROW) {
        names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))));
    }
    sqlite3_finalize(select);
    return names;
}

// The scan's map by hand: one GROUP BY over the profiles' list fields, then every vistrel name.
VistrelStatsMap handScan(sqlite3* database)
{
    QHash<QString, VistrelStats> counts;
    sqlite3_stmt* select = nullptr;
    check(
        sqlite3_prepare_v2(database,
                           "SELECT f.key, f.value, count(*) FROM records r JOIN fields f ON f.record = r.id "
                           "WHERE r.type = 'UserProfile' AND f.position >= 0 "
                           "AND f.key IN ('library', 'favorites') GROUP BY f.key, f.value",
                           -1, &select, nullptr),
        database);
    while (sqlite3_step(select) == SQLITE_ROW) {
        const bool library =
            std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)), "library") == 0;
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)))
                                 .section(QLatin1Char(':'), 1);
        (library ? counts[name].libraryCount : counts[name].favoritesCount) +=
            sqlite3_column_int64(select, 2);
    }
    sqlite3_finalize(select);
    VistrelStatsMap stats;
    for (const QString& name : vistrelNames(database)) {
        stats.insert(name, counts.value(name));
    }
    return stats;
}

// Three runs of each, in turns, ours first.
template <typename Ours, typename ByHand> void inTurns(Ours&& ours, ByHand&& byHand)
{
    for (int round = 0; round < 3; ++round) {
        if (round % 2 == 0) {
            ours();
            byHand();
        } else {
            byHand();
            ours();
        }
    }
}

void printPhases(const char* name, const Phases& phases)
{
    std::printf("%-28s read %7.2f s  count %6.2f s  write %7.2f s  total %7.2f s\n", name, phases.reading,
                phases.counting, phases.writing, phases.total());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: StatisticsBenchmark SEEDED_FOLDER\n");
        return 2;
    }
    QTemporaryDir scratch(QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath("../statistics-XXXXXX"));
    const QString folder = scratch.filePath("cloud");
    std::filesystem::copy(argv[1], QFile::encodeName(folder).constData(),
                          std::filesystem::copy_options::recursive);
    // The copy is on disk before anything is timed, as a database in use would be: left in the page cache,
    // the whole copy was written out by the first sync of the file, in our full run's copy-back of its log,
    // and never by the hand run that comes after it.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile copied(file.filePath());
        if (!copied.open(QIODevice::ReadOnly) || ::fdatasync(copied.handle()) != 0) {
            std::fprintf(stderr, "cannot write out %s\n", qPrintable(file.filePath()));
            return 1;
        }
    }
    StandardOutput::setSink([](const QString&) {});

    CloudKitManager manager([folder] {
        return std::make_unique<EmbeddedCloudContainer>(CloudKitManager::containerIdentifier(), folder);
    });
    auto& container = static_cast<EmbeddedCloudContainer&>(manager.container());
    SqliteCloudDatabase& database = container.container().embeddedDatabase();
    database.setAdministratorRecordNames({CloudFixtureBuilder::curatorRecordName()});
    database.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
    wait(manager.checkAvailability(1));
    AdminCatalogCache cache(scratch.filePath("cache"));
    const auto ignore = [](const QString&) {};
    const TrendingCalculator::Progress ignoreProgress = ignore;

    sqlite3* handle = nullptr;
    check(sqlite3_open(QFile::encodeName(database.databasePath()).constData(), &handle), handle);
    // The scan source: nothing aggregated yet. Its first run comes first, so that the peak is its own.
    QList<double> scanTimes;
    QList<double> handScanTimes;
    qint64 scanPeak = 0;
    VistrelStatsMap scanned;
    bool scanMapsEqual = true;
    inTurns(
        [&] {
            TrendingCalculator scanning(manager, cache);
            QElapsedTimer scanTimer;
            scanTimer.start();
            const VistrelStatsMap stats = wait(scanning.buildPeriodStats(ignoreProgress));
            scanTimes << seconds(scanTimer);
            if (scanTimes.size() == 1) {
                scanPeak = peakKilobytes();
                scanned = stats;
            }
            scanMapsEqual = scanMapsEqual && stats == scanned;
        },
        [&] {
            QElapsedTimer scanTimer;
            scanTimer.start();
            const VistrelStatsMap stats = handScan(handle);
            handScanTimes << seconds(scanTimer);
            scanMapsEqual = scanMapsEqual && stats == scanned;
        });
    const double scanSeconds = median(scanTimes);
    const double handScanSeconds = median(handScanTimes);

    // Full run: no cache yet.
    TimedCalculator ours(manager, cache);
    QElapsedTimer timer;
    timer.start();
    const ScoreWriteCounts full = wait(ours.updatePopularityScores(ignore));
    const double fullTotal = seconds(timer);
    const qint64 fullPeak = peakKilobytes();
    const Phases oursFull{ours.reading, fullTotal - ours.reading - ours.writing, ours.writing};
    HandSql hand(database.databasePath());
    const Phases handFull = hand.run(std::nullopt);
    const qint64 handFullUpdates = hand.updated();

    // 1 % of the profiles change their library.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    CloudQuery profiles{
        "UserProfile", CloudPredicate::alwaysTrue(), {CloudSortDescriptor{"creationDate", true}}};
    CloudQueryPage page = database.query(profiles, QStringList{"library"});
    QList<CloudRecord> changed;
    int seen = 0;
    QRandomGenerator random(7);
    QList<CloudReference> pool;
    for (;;) {
        for (const CloudRecordResult& result : page.matchResults) {
            CloudRecord record = std::get<CloudRecord>(result.result);
            const auto library =
                record.get<QList<CloudReference>>("library").value_or(QList<CloudReference>{});
            if (!library.isEmpty() && pool.size() < 1000) {
                pool.append(library.first());
            }
            if (seen++ % 100 == 0 && !pool.isEmpty()) {
                QList<CloudReference> edited = library.mid(1);
                edited.append(pool[random.bounded(int(pool.size()))]);
                record.setValue("library", edited);
                changed.append(record);
            }
        }
        if (!page.cursor) {
            break;
        }
        page = database.query(*page.cursor, QStringList{"library"});
    }
    for (qsizetype start = 0; start < changed.size(); start += 400) {
        database.modify(changed.mid(start, 400), {}, CloudSavePolicy::changedKeys);
    }

    // The seed wrote every profile minutes ago, so the usual overlap would read nearly all of them again;
    // a real database's profiles changed over weeks.
    TimedCalculator incremental(manager, cache, 0);
    timer.restart();
    const ScoreWriteCounts delta = wait(incremental.updatePopularityScores(ignore));
    const double incrementalTotal = seconds(timer);
    const Phases oursIncremental{incremental.reading,
                                 incrementalTotal - incremental.reading - incremental.writing,
                                 incremental.writing};
    const Phases handIncremental = hand.run(before);

    // The snapshot from the aggregated counts, against the same map built, encoded, compressed and saved
    // by hand; each run creates its own period.
    TrendingCalculator trending(manager, cache);
    QList<double> snapshotTimes;
    QList<double> handSnapshotTimes;
    inTurns(
        [&] {
            timer.restart();
            wait(trending.createPeriodSnapshot(
                QStringLiteral("bench-aggregated-%1").arg(snapshotTimes.size()), ignoreProgress));
            snapshotTimes << seconds(timer);
        },
        [&] {
            timer.restart();
            const AdminCatalogCache::EngagementCache engagement =
                cache.load(AdminCatalogCache::EngagementCache{}, AdminCatalogCache::engagementCacheFile());
            TrendingCalculator::Stats map;
            for (const QString& name : vistrelNames(handle)) {
                const AdminCatalogCache::EngagementStats stats = engagement.vistrelStats.value(name);
                map.insert(name, VistrelStats{stats.libraryCount, stats.favoritesCount});
            }
            PeriodStatsRecord record(QStringLiteral("period-bench-hand-%1").arg(handSnapshotTimes.size()));
            record.setStats(map);
            database.save(record.record());
            if (const auto file = record.dataFile()) {
                QFile::remove(file->localPath());
            }
            handSnapshotTimes << seconds(timer);
        });
    const double snapshotSeconds = median(snapshotTimes);
    const double handSnapshotSeconds = median(handSnapshotTimes);

    timer.restart();
    const QStringList trendingIds = wait(trending.calculateTrendingVistrelIDs(std::nullopt, std::nullopt));
    const double trendingSeconds = seconds(timer);
    const qsizetype periods = wait(trending.discoverAvailablePeriods()).size();
    sqlite3_close(handle);

    const auto runs = [](const QList<double>& times) {
        QStringList texts;
        for (double time : times) {
            texts << QString::number(time, 'f', 2);
        }
        return texts.join(QStringLiteral(", ")).toStdString();
    };
    std::printf(
        "scan source %.2f s (%s), hand GROUP BY %.2f s (%s), medians' ratio %.2f (goal 1.5), maps %s; "
        "peak memory after the first scan %.1f MiB\n",
        scanSeconds, runs(scanTimes).c_str(), handScanSeconds, runs(handScanTimes).c_str(),
        scanSeconds / handScanSeconds, scanMapsEqual ? "equal" : "DIFFER", double(scanPeak) / 1024);
    std::printf(
        "snapshot job (aggregated) %.2f s (%s), by hand %.2f s (%s), medians' ratio %.2f (goal 1.5)\n",
        snapshotSeconds, runs(snapshotTimes).c_str(), handSnapshotSeconds, runs(handSnapshotTimes).c_str(),
        snapshotSeconds / handSnapshotSeconds);
    std::printf("trending over %lld periods: %lld candidates in %.2f s\n", qint64(periods),
                qint64(trendingIds.size()), trendingSeconds);
    std::printf(
        "profiles %d, changed %lld, read by the incremental run %lld; vistrels written: full %lld (hand "
        "%lld), incremental %lld (hand %lld)\n",
        seen, qint64(changed.size()), qint64(incremental.read), full.written, handFullUpdates, delta.written,
        qint64(hand.updated()));
    printPhases("full run", oursFull);
    printPhases("full run, hand SQL", handFull);
    printPhases("incremental run", oursIncremental);
    printPhases("incremental run, hand SQL", handIncremental);
    std::printf("ratio full %.2f (goal 1.5), incremental %.2f\n", oursFull.total() / handFull.total(),
                oursIncremental.total() / handIncremental.total());
    std::printf("peak memory after the full run %.1f MiB; engagement cache %.1f MiB\n",
                double(fullPeak) / 1024,
                double(QFileInfo(cache.directory() + "/engagement-cache.plist").size()) / (1024 * 1024));
    return 0;
}
