// Pages 1 to 10 of the Browse page's data source over a bulk-seeded database (vistrel-cloud seed-bulk
// 50000), each against the same query written by hand in SQL on the same file in the same run: the same
// predicate and order, 60 records a page, keyset continuation, the columns that the store selects for each
// record and the page's fields as the store reads them, every column read as its stored type gives it; for
// the trending order, batches of 240 names by IN (...); for two words, up to 8 pages of
// the first word's matches checked against the second, as the data source reads them, the matches past 60
// held back for the next page. Cases: Most Recent unfiltered;
// a category and a colour by Most Popular; one keyword; two words; the week order with a colour filter over
// a ranking of every vistrel. The cases run one after another, five rounds of them, each round on a new
// data source; every page's ratio in every round is printed, then each page's median over the rounds, and
// page 10 against page 1 by their medians (goals 1.5). Between two cases, one call of the database's worker
// takes the cost of releasing the case before (printed, against the call after it), so that the next case's
// first page does not.
//
//   BrowseBenchmark SEEDED_FOLDER [CASE]    (CASE: one case alone, by name, to profile it)
#include "BrowseDataSource.h"
#include "CloudKitManager.h"
#include "EmbeddedCloudContainer.h"
#include "RunMeasures.h"
#include "SqliteCloudDatabase.h"
#include "StandardOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sqlite3.h>

namespace {

constexpr int pages = 10;
constexpr int pageSize = BrowseDataSource::pageSize;
// A single round on a shared machine moves by a third from run to run.
constexpr int rounds = 5;

using RunMeasures::seconds;

// A ranking the benchmark writes.
class ListedTrending : public TrendingSource {
public:
    QCoro::Task<QStringList> trendingVistrelIDs(TrendingWindow) override
    {
        const QStringList listed = ids;
        co_return listed;
    }
    QStringList ids;
};

// A condition in SQL on the record whose ID the argument names.
using Condition = std::function<std::string(const char* record)>;

// The hand-written side: prepared statements on the same file, text bindings in order.
class HandQueries {
public:
    explicit HandQueries(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~HandQueries() { sqlite3_close(db_); }

    QStringList allNames()
    {
        QStringList names;
        sqlite3_stmt* statement = prepare("SELECT name FROM records WHERE type = 'Vistrel' ORDER BY name");
        while (sqlite3_step(statement) == SQLITE_ROW) {
            names << text(statement, 0);
        }
        sqlite3_finalize(statement);
        return names;
    }

    // One page in the order of `sortValue` descending, then the name, after the last row handed out; the
    // rows' fields are read too. `kept` is SQL over the record `r`: the names of the rows that it holds for
    // are returned. By popularity, the scored rows are walked in the score's index, and checked by the
    // walked row's record before the record's row is read; the rows without a score, which come last, are
    // read once those have ended.
    QStringList page(const Condition& condition, bool byPopularity, const std::string& kept = "1")
    {
        QList<qint64> ids;
        QStringList names;
        if (!byPopularity) {
            part("FROM records r WHERE r.type = 'Vistrel' AND r.zone = ?1 AND (" + condition("r.id") + ")",
                 "r.created", kept, ids, names);
        } else {
            if (!unscored_) {
                part(
                    "FROM fields s CROSS JOIN records r ON r.id = s.record AND s.key = 'popularityScore' AND "
                    "s.position = -1 AND s.value IS NOT NULL WHERE r.type = 'Vistrel' AND r.zone = ?1 AND (" +
                        condition("s.record") + ")",
                    "s.value", kept, ids, names);
                if (ids.size() < pageSize) {
                    unscored_ = true;
                    last_.reset();
                }
            }
            if (unscored_) {
                part("FROM records r LEFT JOIN fields s ON s.record = r.id AND s.key = 'popularityScore' AND "
                     "s.position = -1 WHERE r.type = 'Vistrel' AND r.zone = ?1 AND (" +
                         condition("r.id") + ") AND s.value IS NULL",
                     "NULL", kept, ids, names);
            }
        }
        readFields(ids);
        ended_ = ids.size() < pageSize;
        return names;
    }

    // The rest of the page from the rows `from` gives, in the order of `sort` descending, then the name.
    void part(const std::string& from, const std::string& sort, const std::string& kept, QList<qint64>& ids,
              QStringList& names)
    {
        std::string sql = "SELECT r.id, r.name, " + sort + ", " + kept + systemColumns + " " + from;
        if (last_) {
            sql += sort == "NULL" ? " AND r.name > ?3"
                                  : " AND (" + sort + " < ?2 OR (" + sort + " = ?2 AND r.name > ?3))";
        }
        sql += " ORDER BY " + sort + " DESC, r.name ASC LIMIT " + std::to_string(pageSize - ids.size());
        sqlite3_stmt* statement = prepare(sql.c_str());
        sqlite3_bind_text(statement, 1, "_defaultZone", -1, SQLITE_STATIC);
        if (last_) {
            if (sort != "NULL") {
                sqlite3_bind_int64(statement, 2, last_->first);
            }
            const QByteArray name = last_->second.toUtf8();
            sqlite3_bind_text(statement, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ids << sqlite3_column_int64(statement, 0);
            const QString name = text(statement, 1);
            last_ = {sqlite3_column_int64(statement, 2), name};
            if (sqlite3_column_int(statement, 3)) {
                names << name;
            }
            readSystemColumns(statement, 4);
        }
        sqlite3_finalize(statement);
    }

    // The two-word plan: pages of the first word's matches, up to `queries` of them, until 60 also match
    // the second; the matches past 60 are held back for the next page, which takes them without a query
    // once the first word's matches have ended.
    QStringList heldBackPage(const Condition& first, const std::string& second, int queries)
    {
        QStringList matches = std::exchange(heldBack_, {});
        if (matches.isEmpty() || !ended_) {
            for (int query = 0; query < queries; ++query) {
                matches += page(first, false, second);
                if (matches.size() >= pageSize || ended_) {
                    break;
                }
            }
        }
        heldBack_ = matches.mid(pageSize);
        return matches.mid(0, pageSize);
    }

    // The next 60 matches of the ranking from `offset` on, 240 names at a time.
    QStringList rankedPage(const QStringList& ranking, qsizetype& offset, const Condition& condition)
    {
        QStringList names;
        while (names.size() < pageSize && offset < ranking.size()) {
            const QStringList batch = ranking.mid(offset, BrowseDataSource::filteredTrendingBatch);
            offset += batch.size();
            std::string sql =
                "SELECT r.id, r.name" + std::string(systemColumns) +
                " FROM records r WHERE r.type = 'Vistrel' AND r.zone = '_defaultZone' AND r.name IN (";
            for (qsizetype i = 0; i < batch.size(); ++i) {
                sql += i ? ",?" : "?";
            }
            sql += ") AND (" + condition("r.id") + ")";
            sqlite3_stmt* statement = prepare(sql.c_str());
            QList<QByteArray> bound;
            for (qsizetype i = 0; i < batch.size(); ++i) {
                bound << batch[i].toUtf8();
                sqlite3_bind_text(statement, int(i + 1), bound.last().constData(), int(bound.last().size()),
                                  SQLITE_STATIC);
            }
            QList<qint64> ids;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                ids << sqlite3_column_int64(statement, 0);
                names << text(statement, 1);
                readSystemColumns(statement, 2);
            }
            sqlite3_finalize(statement);
            readFields(ids);
        }
        return names;
    }

    void restart()
    {
        last_.reset();
        ended_ = false;
        unscored_ = false;
        heldBack_.clear();
    }

private:
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db_));
            std::exit(1);
        }
        return statement;
    }

    // The columns that every record carries besides its name and ID, as the store selects them.
    static constexpr const char* systemColumns =
        ", r.type, r.created, r.modified, r.change_tag, r.creator, r.modifier";

    void readSystemColumns(sqlite3_stmt* statement, int first)
    {
        for (int column = first; column < first + 6; ++column) {
            read_ += readColumn(statement, column);
        }
    }

    // A column read as its stored type gives it, as whatever uses the row has to read it.
    static qint64 readColumn(sqlite3_stmt* statement, int column)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(statement, column);
        case SQLITE_FLOAT:
            return qint64(sqlite3_column_double(statement, column));
        case SQLITE_TEXT:
            return qint64(sqlite3_column_text(statement, column) != nullptr) +
                   sqlite3_column_bytes(statement, column);
        case SQLITE_BLOB:
            return qint64(sqlite3_column_blob(statement, column) != nullptr) +
                   sqlite3_column_bytes(statement, column);
        default:
            return 0;
        }
    }

    static QString text(sqlite3_stmt* statement, int column)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }

    void readFields(const QList<qint64>& ids)
    {
        if (ids.isEmpty()) {
            return;
        }
        std::string sql = "SELECT record, key, kind, value, extra FROM fields WHERE record IN (";
        for (qsizetype i = 0; i < ids.size(); ++i) {
            sql += (i ? "," : "") + std::to_string(ids[i]);
        }
        sql += ") ORDER BY record, key, position";
        sqlite3_stmt* statement = prepare(sql.c_str());
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < 5; ++column) {
                read_ += readColumn(statement, column);
            }
        }
        sqlite3_finalize(statement);
    }

    sqlite3* db_ = nullptr;
    std::optional<std::pair<qint64, QString>> last_;
    bool ended_ = false;
    bool unscored_ = false; // past the scored rows of a page by popularity
    QStringList heldBack_;
    qint64 read_ = 0; // a sum of what was read, so that no column goes unread
};

// A condition on a string field of the record `r.id`, or of the walked rows' `s.record`. Equal values are
// sought for the record in the value index, whose rows of one value lie together; a range, `+f.value`,
// stays on the record's primary key instead of reading the value index's whole range for every record.
std::string exists(const char* key, bool list, const std::string& condition, const char* record = "r.id")
{
    const bool range = condition.starts_with("+");
    return std::string("EXISTS (SELECT 1 FROM fields f") + (range ? "" : " INDEXED BY fields_by_value") +
           " WHERE f.record = " + record + " AND f.key = '" + key + "' AND " +
           (list ? "f.position >= 0" : "f.position = -1") + " AND " + condition + " AND f.kind = 1)";
}

std::string prefix(const char* word, const char* record = "r.id")
{
    std::string after = word;
    ++after.back();
    return exists("keywords", true, std::string("+f.value >= '") + word + "' AND +f.value < '" + after + "'",
                  record);
}

struct Case {
    const char* name;
    BrowseFilters filters;
    std::optional<QString> search;
    Condition condition;
    bool ranked = false;
    std::string secondWord = {}; // SQL over `r` that the first word's matches are checked against
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: BrowseBenchmark SEEDED_FOLDER [CASE]\n");
        return 2;
    }
    StandardOutput::setSink([](const QString&) {});
    const QString folder = QString::fromLocal8Bit(argv[1]);
    CloudKitManager manager([folder] {
        return std::make_unique<EmbeddedCloudContainer>(CloudKitManager::containerIdentifier(), folder);
    });
    auto& container = static_cast<EmbeddedCloudContainer&>(manager.container());
    RunMeasures::wait(manager.checkAvailability(1));
    CatalogService catalog(manager);
    ListedTrending trending;
    HandQueries hand(container.container().embeddedDatabase().databasePath());
    trending.ids = hand.allNames();
    std::printf("%lld vistrels\n", qlonglong(trending.ids.size()));

    BrowseFilters popular{.categories = {VistrelCategory::scifi},
                          .colors = {FilterColor::teal},
                          .sortOption = BrowseSortOption::mostPopular};
    BrowseFilters weekly{.colors = {FilterColor::teal}, .sortOption = BrowseSortOption::popularThisWeek};
    const Case cases[] = {
        {"most recent", {}, std::nullopt, [](const char*) { return std::string("1"); }},
        {"category and colour, most popular", popular, std::nullopt,
         [](const char* record) {
             return exists("categoryIdentifier", false, "f.value IN ('sci-fi')", record) + " AND " +
                    exists("colors", true, "f.value IN ('teal')", record);
         }},
        {"one keyword",
         {},
         QStringLiteral("neon"),
         [](const char* record) { return prefix("neon", record); }},
        {"two words",
         {},
         QStringLiteral("neon ocean"),
         [](const char* record) { return prefix("neon", record); },
         false,
         prefix("ocean")},
        {"popular this week, colour", weekly, std::nullopt,
         [](const char* record) { return exists("colors", true, "f.value IN ('teal')", record); }, true},
    };
    // Per case, per page: the seconds of each round, ours and the hand's.
    QList<QList<QList<double>>> ours(std::size(cases), QList<QList<double>>(pages));
    QList<QList<QList<double>>> theirs = ours;
    const auto runCase = [&](int round, qsizetype index) {
        const Case& one = cases[index];
        BrowseDataSource source(BrowseDataSource::Services{catalog, manager.database(), trending, {}, {}},
                                one.search, {}, one.filters);
        hand.restart();
        qsizetype offset = 0;
        for (int page = 0; page < pages; ++page) {
            QElapsedTimer timer;
            timer.start();
            RunMeasures::wait(page == 0 ? source.loadInitial() : source.loadMore());
            ours[index][page] << seconds(timer);
            timer.restart();
            const QStringList names =
                one.ranked ? hand.rankedPage(trending.ids, offset, one.condition)
                : !one.secondWord.empty()
                    ? hand.heldBackPage(one.condition, one.secondWord, BrowseDataSource::maximumSearchQueries)
                    : hand.page(one.condition, one.filters.sortOption == BrowseSortOption::mostPopular);
            theirs[index][page] << seconds(timer);
            std::printf("round %d  %-36s page %2d  ours %8.2f ms  hand %8.2f ms  ratio %5.2f  (%lld / %lld "
                        "records)\n",
                        round, one.name, page + 1, ours[index][page].last() * 1e3,
                        theirs[index][page].last() * 1e3,
                        ours[index][page].last() / theirs[index][page].last(),
                        qlonglong(source.records().size()), qlonglong(names.size()));
        }
    };
    // A call of the database's worker that reads nothing: its time, in milliseconds.
    const QList<CloudRecordID> nothing{CloudRecordID{QStringLiteral("browse-benchmark-none")}};
    const auto workerCall = [&] {
        QElapsedTimer timer;
        timer.start();
        RunMeasures::wait(manager.database().fetch(nothing));
        return seconds(timer) * 1e3;
    };
    for (int round = 1; round <= rounds; ++round) {
        for (qsizetype index = 0; index < qsizetype(std::size(cases)); ++index) {
            if (argc == 3 && std::strcmp(argv[2], cases[index].name) != 0) {
                continue;
            }
            runCase(round, index);
            // The case's records were made on the worker and are freed here; glibc sorts the freed blocks
            // into its bins at that thread's next allocation. Left to the next case, its first page would pay
            // for this case's release.
            const double afterRelease = workerCall();
            std::printf("round %d  %-36s released: the worker's next call %.2f ms, the one after %.2f ms\n",
                        round, cases[index].name, afterRelease, workerCall());
            std::fflush(stdout);
        }
    }
    bool met = true;
    for (qsizetype index = 0; index < qsizetype(std::size(cases)); ++index) {
        if (ours[index][0].isEmpty()) {
            continue;
        }
        for (int page = 0; page < pages; ++page) {
            const double ourMedian = RunMeasures::median(ours[index][page]);
            const double handMedian = RunMeasures::median(theirs[index][page]);
            met = met && ourMedian / handMedian <= 1.5;
            std::printf("median  %-36s page %2d  ours %8.2f ms  hand %8.2f ms  ratio %5.2f  goal <= 1.50\n",
                        cases[index].name, page + 1, ourMedian * 1e3, handMedian * 1e3,
                        ourMedian / handMedian);
        }
        const double tenthToFirst =
            RunMeasures::median(ours[index][pages - 1]) / RunMeasures::median(ours[index][0]);
        met = met && tenthToFirst <= 1.5;
        std::printf("median  %-36s page 10 / page 1  ratio %5.2f  goal <= 1.50\n", cases[index].name,
                    tenthToFirst);
    }
    std::printf("goals %s\n", met ? "met" : "MISSED");
    return 0;
}
