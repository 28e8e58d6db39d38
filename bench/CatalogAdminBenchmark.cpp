// The catalog administration over seeded databases of 5,000 and 50,000 vistrels, one run each:
// (a) the catalog rebuild (two curated lists, trending preserved) against hand-written code that issues
// the same query pages, by-ID fetches and atomic save through the same database, and the rebuild's peak
// memory at both sizes; (b) an incremental search index pass over 100 changed records against the full
// rebuild. Each measured run is its own process, so that its peak memory is its own. Prints the figures
// and their ratios, in wall time and in processor time (every thread's). With --large, the rebuild also
// runs over 500,000 vistrels (seeded once, which takes long: kept out of routine runs), and each size's
// wall time is given against the one ten times smaller.
//
//   CatalogAdminBenchmark FOLDER [--large]
#include "AdminCatalogCache.h"
#include "AppLogger.h"
#include "CatalogAdminService.h"
#include "CatalogPageRecord.h"
#include "CloudFixtureBuilder.h"
#include "CuratedListRecord.h"
#include "EmbeddedCloudContainer.h"
#include "StandardOutput.h"
#include "TaskWaiter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

template <typename T> T wait(QCoro::Task<T> task)
{
    return TaskWaiter::wait(std::move(task));
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double processorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Wall and processor seconds (every thread's) of a measured part: on a machine loaded by other work the
// processor time shows the work itself.
struct Timing {
    double wall = 0;
    double processor = 0;
};

class Stopwatch {
public:
    Stopwatch() : processorStart_(processorSeconds()) { wall_.start(); }
    Timing elapsed() const { return {seconds(wall_), processorSeconds() - processorStart_}; }

private:
    QElapsedTimer wall_;
    double processorStart_;
};

const QStringList keywordPool{"cute", "cozy",       "nature", "forest", "space", "cyberpunk", "apple",
                              "y2k",  "anime girl", "city",   "rain",   "neon",  "ocean",     "sunset"};
const QStringList categoryPool{"animals", "landscape", "anime",    "gaming",
                               "sci-fi",  "fantasy",   "abstract", "technology"};
const QStringList tierPool{"HD", "QHD", "4K", "5K+"};

QString vistrelName(int index)
{
    return QStringLiteral("v-%1").arg(index, 6, 10, QLatin1Char('0'));
}

// `count` vistrels with titles, thumbnails, keywords, categories and tiers; two curated lists of 60; a
// stored trending section.
void seed(const QString& folder, int count)
{
    SqliteCloudDatabase database(folder);
    database.setAdministratorRecordNames({CloudFixtureBuilder::curatorRecordName()});
    database.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
    QList<CloudRecord> batch;
    for (int i = 0; i < count; ++i) {
        VistrelRecord record(vistrelName(i));
        record.setTitle(QStringLiteral("Vistrel %1").arg(i));
        record.setThumbnail(CloudReference{CloudRecordID{vistrelName(i) + "-thumbnail"}});
        record.setPreview(CloudReference{CloudRecordID{vistrelName(i) + "-preview"}});
        record.setKeywords({keywordPool[i % keywordPool.size()], keywordPool[(i / 7) % keywordPool.size()],
                            QStringLiteral("tag%1").arg(i % 500)});
        record.setTags({QStringLiteral("t%1").arg(i % 50)});
        record.setCategoryIdentifier(categoryPool[i % categoryPool.size()]);
        record.setResolutionTier(tierPool[i % tierPool.size()]);
        record.setWidth(i % 3 ? 3840 : 1920);
        record.setHeight(i % 3 ? 2160 : 1080);
        batch.append(record.record());
        if (batch.size() == 400) {
            database.modify(batch, {}, CloudSavePolicy::allKeys, true);
            batch.clear();
        }
    }
    for (int list = 0; list < 2; ++list) {
        CuratedListRecord curated(QStringLiteral("list-%1").arg(list));
        curated.setIdentifier(QStringLiteral("picks-%1").arg(list));
        curated.setTitle(QStringLiteral("Picks %1").arg(list));
        QList<CloudReference> references;
        for (int i = 0; i < 60; ++i) {
            references.append(CloudReference{CloudRecordID{vistrelName((i * 83 + list * 17) % count)}});
        }
        curated.setVistrels(references);
        batch.append(curated.record());
    }
    ShelfSectionRecord trending(CatalogAdminService::trendingSectionID());
    trending.setIdentifier(CatalogAdminService::trendingSectionID());
    trending.setVistrels({CloudReference{CloudRecordID{vistrelName(0)}}});
    batch.append(trending.record());
    database.modify(batch, {}, CloudSavePolicy::allKeys, true);

    // A catalog published an hour ago, so that an incremental pass finds only what changes later.
    sqlite3* handle = nullptr;
    if (sqlite3_open(QFile::encodeName(database.databasePath()).constData(), &handle) != SQLITE_OK ||
        sqlite3_exec(handle, "UPDATE records SET modified = modified - 3600000", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
        std::fprintf(stderr, "cannot date the seeded records back\n");
        std::exit(1);
    }
    sqlite3_close(handle);
}

// A manager over the folder, acting as the curator.
struct Session {
    explicit Session(const QString& folder)
        : manager([folder] {
              return std::make_unique<EmbeddedCloudContainer>(CloudKitManager::containerIdentifier(), folder);
          })
    {
        auto& container = static_cast<EmbeddedCloudContainer&>(manager.container());
        SqliteCloudDatabase& database = container.container().embeddedDatabase();
        database.setAdministratorRecordNames({CloudFixtureBuilder::curatorRecordName()});
        database.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
        wait(manager.checkAvailability(1));
    }
    CloudKitManager manager;
};

// The same requests by hand: the newest-first pages with the rules' keys, the by-ID fetches of the
// records the sections name, and one atomic save of the records the rebuild wrote.
QCoro::Task<> handWritten(CloudAsyncDatabase& database, const QList<CloudRecord>& written)
{
    const QList<CloudRecord> saves = written;
    const CloudQuery query{
        "Vistrel", CloudPredicate::alwaysTrue(), {CloudSortDescriptor{"creationDate", false}}};
    const QStringList keys{"keywords", "tags", "categoryIdentifier", "resolutionTier", "width", "height"};
    QSet<QString> wanted;
    std::optional<CloudQueryCursor> cursor;
    do {
        auto paging = cursor ? database.query(*cursor, keys, CloudDatabase::maximumResults)
                             : database.query(query, keys, CloudDatabase::maximumResults);
        const CloudQueryPage page = co_await paging;
        (void)page.matchResults.size();
        cursor = page.cursor;
    } while (cursor);
    for (const CloudRecord& record : saves) {
        for (const CloudReference& reference :
             record.get<QList<CloudReference>>("vistrels").value_or(QList<CloudReference>())) {
            wanted.insert(reference.recordID.recordName);
        }
    }
    QList<CloudRecordID> ids;
    for (const QString& name : wanted) {
        ids.append(CloudRecordID{name});
    }
    for (qsizetype start = 0; start < ids.size(); start += CloudDatabase::maximumResults) {
        auto fetching = database.fetch(ids.mid(start, CloudDatabase::maximumResults));
        co_await fetching;
    }
    auto saving = database.modify(saves, {}, CloudSavePolicy::allKeys, true);
    co_await saving;
}

QList<CloudRecord> writtenCatalog(SqliteCloudDatabase& database)
{
    QList<CloudRecord> records;
    for (const QString type : {"ShelfSection", "CatalogPage", "Catalog"}) {
        CloudQueryPage page = database.query(CloudQuery{type, CloudPredicate::alwaysTrue(), {}});
        for (;;) {
            for (const CloudRecordResult& result : page.matchResults) {
                const CloudRecord& record = std::get<CloudRecord>(result.result);
                if (record.recordID().recordName != CatalogAdminService::trendingSectionID()) {
                    records.append(record);
                }
            }
            if (!page.cursor) {
                break;
            }
            page = database.query(*page.cursor);
        }
    }
    return records;
}

// Runs `job` in a child process with its own application; returns the child's peak memory in KiB and
// the seconds the job reported.
std::pair<long, Timing> inChild(const std::function<Timing()>& job)
{
    int pipes[2];
    if (::pipe(pipes) != 0) {
        std::exit(1);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipes[0]);
        int argc = 1;
        char name[] = "CatalogAdminBenchmark";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        StandardOutput::setSink([](const QString&) {});
        AppLogger::setSink([](const AppLogger::Entry&) {});
        const Timing elapsed = job();
        (void)::write(pipes[1], &elapsed, sizeof elapsed);
        ::_exit(0);
    }
    ::close(pipes[1]);
    Timing elapsed;
    (void)::read(pipes[0], &elapsed, sizeof elapsed);
    ::close(pipes[0]);
    int status = 0;
    rusage usage = {};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a measured run failed\n");
        std::exit(1);
    }
    return {usage.ru_maxrss, elapsed};
}

Timing ourRebuild(const QString& folder, const QString& cache)
{
    Session session(folder);
    AdminCatalogCache adminCache(cache);
    CatalogAdminService service(session.manager, adminCache);
    while (!service.isPreloadFinished()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const Stopwatch timer;
    wait(service.rebuildCatalog({"picks-0", "picks-1"}, true));
    return timer.elapsed();
}

Timing handRebuild(const QString& folder)
{
    Session session(folder);
    auto& container = static_cast<EmbeddedCloudContainer&>(session.manager.container());
    const QList<CloudRecord> written = writtenCatalog(container.container().embeddedDatabase());
    const Stopwatch timer;
    wait(handWritten(session.manager.database(), written));
    return timer.elapsed();
}

Timing searchIndexRun(const QString& folder, const QString& cache, bool editFirst)
{
    Session session(folder);
    AdminCatalogCache adminCache(cache);
    CatalogAdminService service(session.manager, adminCache);
    while (!service.isPreloadFinished()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (editFirst) {
        // 100 changed records, past the overlap of the previous run.
        auto& container = static_cast<EmbeddedCloudContainer&>(session.manager.container());
        SqliteCloudDatabase& database = container.container().embeddedDatabase();
        QList<CloudRecord> edited;
        for (int i = 0; i < 100; ++i) {
            CloudRecord record = database.fetch(CloudRecordID{vistrelName(i * 97)});
            record.setValue("keywords", CloudValue(QStringList{"edited", QStringLiteral("e%1").arg(i)}));
            edited.append(record);
        }
        database.modify(edited, {}, CloudSavePolicy::allKeys, true);
        adminCache.saveBuildStateDate(AdminCatalogCache::BuildStateDate::lastSearchIndexRebuildAt,
                                      QDateTime::currentDateTimeUtc().addSecs(-1));
    }
    const Stopwatch timer;
    wait(service.rebuildSearchIndex());
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    const bool large = argc == 3 && std::strcmp(argv[2], "--large") == 0;
    if (argc != 2 && !large) {
        std::fprintf(stderr, "usage: CatalogAdminBenchmark FOLDER [--large]\n");
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QList<long> peaks;
    QList<double> walls;
    QList<int> counts = {5000, 50000};
    if (large) {
        counts.append(500000);
    }
    std::printf("%-9s %10s %10s %7s %12s %10s %10s %7s %9s\n", "vistrels", "ours s", "hand s", "ratio",
                "ours peak KiB", "ours cpu s", "hand cpu s", "ratio", "growth");
    for (const int count : std::as_const(counts)) {
        const QString folder = QStringLiteral("%1/catalog-%2").arg(root).arg(count);
        if (!QDir(folder).exists()) {
            inChild([&] {
                seed(folder, count);
                return Timing{};
            });
        }
        QDir(folder + "-cache").removeRecursively();
        const auto [peak, ours] = inChild([&] { return ourRebuild(folder, folder + "-cache"); });
        const auto [unused, hand] = inChild([&] { return handRebuild(folder); });
        peaks.append(peak);
        // Wall time against the size ten times smaller: 10 for linear growth.
        const double growth = walls.isEmpty() ? 0.0 : ours.wall / walls.last();
        walls.append(ours.wall);
        std::printf("%-9d %10.3f %10.3f %7.2f %12ld %10.3f %10.3f %7.2f %9.2f\n", count, ours.wall, hand.wall,
                    ours.wall / hand.wall, peak, ours.processor, hand.processor,
                    ours.processor / hand.processor, growth);
    }
    std::printf("peak memory at 50,000 / at 5,000: %.2f\n", double(peaks[1]) / double(peaks[0]));

    const QString folder = QStringLiteral("%1/catalog-50000").arg(root);
    const QString cache = folder + "-index-cache";
    QDir(cache).removeRecursively();
    const Timing full = inChild([&] { return searchIndexRun(folder, cache, false); }).second;
    const Timing incremental = inChild([&] { return searchIndexRun(folder, cache, true); }).second;
    std::printf("search index over 50,000: full %.3f s, incremental (100 changed) %.3f s, ratio %.3f; "
                "processor time %.3f s and %.3f s, ratio %.3f\n",
                full.wall, incremental.wall, incremental.wall / full.wall, full.processor,
                incremental.processor, incremental.processor / full.processor);
    return 0;
}
