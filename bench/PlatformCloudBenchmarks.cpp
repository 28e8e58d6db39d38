// A filtered, sorted page of 100 from 100,000 "Vistrel" records: through SqliteCloudDatabase, and by
// hand-written SQL on the same file.
#include "SqliteCloudDatabase.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

// store() fills one temporary database with reproducible records, and both benchmarks then ask it
// for the approved "anime" records with the highest popularity. One goes through
// SqliteCloudDatabase::query, the other opens its own read-only connection to the same file and
// assembles comparable rows from two statements. Each reports an error when a round doesn't yield
// exactly pageSize records, so a wrong filter can't pass for a fast one. main builds the store
// before it runs the benchmarks.
constexpr int recordCount = 100000;
// The hand-written statement has its own literal LIMIT 100, so the two numbers have to change
// together.
constexpr int pageSize = 100;
// With twelve equally likely categories and three approved entries among five statuses, about
// 100,000 / 12 * 3 / 5 = 5,000 records match the filter, far more than a page needs.
const QStringList categories{"abstract", "anime",   "gaming",    "fantasy", "movies-tv",  "music",
                             "sci-fi",   "animals", "landscape", "sports",  "technology", "other"};

// Members are destroyed in reverse order, so the folder, declared first, outlasts the database
// whose files lie in it.
struct Store {
    QTemporaryDir folder;
    std::unique_ptr<SqliteCloudDatabase> database;
};

// Made once for every benchmark of the run.
Store& store()
{
    static Store* shared = [] {
        auto* made = new Store;

        made->database =
            std::make_unique<SqliteCloudDatabase>(made->folder.filePath(QStringLiteral("cloud")));
        // The fixed seed gives every run the same records. All random fields draw from this one
        // sequence, so adding, removing or moving a draw changes the values that follow it.
        QRandomGenerator random(42);
        const QStringList statuses{"approved", "approved", "approved", "pending", "rejected"};
        QList<CloudRecord> batch;
        for (int i = 0; i < recordCount; ++i) {
            CloudRecord record(QStringLiteral("Vistrel"));
            record.setValue(QStringLiteral("appVersion"), QStringLiteral("3.1"));
            record.setValue(QStringLiteral("version"), qint64(1));
            record.setValue(QStringLiteral("status"), statuses[random.bounded(statuses.size())]);
            record.setValue(QStringLiteral("categoryIdentifier"),
                            categories[random.bounded(categories.size())]);
            record.setValue(QStringLiteral("popularityScore"), qint64(random.bounded(5000)));
            record.setValue(QStringLiteral("title"), QStringLiteral("Vistrel number %1").arg(i));
            record.setValue(QStringLiteral("details"),
                            QStringLiteral("A looping video wallpaper of some length."));
            // A 64-bit number has at most 16 hex digits, so the checksum has at most 64
            // characters, and fewer when the number has leading zeros.
            record.setValue(QStringLiteral("checksum"), QString::number(random.generate64(), 16).repeated(4));
            record.setValue(QStringLiteral("width"), qint64(3840));
            record.setValue(QStringLiteral("height"), qint64(2160));
            record.setValue(QStringLiteral("duration"), 12.5);
            record.setValue(QStringLiteral("fileSize"), qint64(random.bounded(100000000)));
            record.setValue(QStringLiteral("tags"),
                            QList<QString>{QStringLiteral("calm"), QStringLiteral("night")});
            record.setValue(
                QStringLiteral("keywords"),
                QList<QString>{QStringLiteral("vistrel"), QStringLiteral("number"), QString::number(i)});
            record.setValue(
                QStringLiteral("author"),
                CloudReference{CloudRecordID{QStringLiteral("_author%1").arg(random.bounded(500))}});
            batch << record;
            // Saving in groups keeps the list in memory short. 100,000 records make exactly 50
            // groups, which leaves the call after the loop an empty batch; that call matters once
            // recordCount is no multiple of 2,000.
            if (batch.size() == 2000) {
                made->database->modify(batch, {}, CloudSavePolicy::allKeys, true);
                batch.clear();
            }
        }
        made->database->modify(batch, {}, CloudSavePolicy::allKeys, true);
        return made;
    }();
    return *shared;
}

void throughTheStore(benchmark::State& state)
{
    SqliteCloudDatabase& database = *store().database;
    // This has to ask for the same rows as the SQL in byHandWrittenSql, or the two timings no
    // longer compare.
    const CloudQuery query{
        QStringLiteral("Vistrel"),
        CloudPredicate::all(
            {CloudPredicate::equal(QStringLiteral("status"), QStringLiteral("approved")),
             CloudPredicate::equal(QStringLiteral("categoryIdentifier"), QStringLiteral("anime"))}),
        {{QStringLiteral("popularityScore"), false}}};
    for (auto _ : state) {
        const CloudQueryPage page = database.query(query, std::nullopt, pageSize);
        if (page.matchResults.size() != pageSize) {
            state.SkipWithError("short page");
        }
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(throughTheStore)->Unit(benchmark::kMillisecond);

// What a person would write against the same tables: one query for the page, one for its fields.
void byHandWrittenSql(benchmark::State& state)
{
    sqlite3* handle = nullptr;
    // The temporary from toUtf8() lives until the call returns, which is as long as its pointer is
    // needed.
    sqlite3_open_v2(store().database->databasePath().toUtf8().constData(), &handle, SQLITE_OPEN_READONLY,
                    nullptr);
    sqlite3_stmt* page = nullptr;
    // The inner join on s drops records without the wanted status, while the left join on p keeps
    // those without a score. Their NULL sorts last in descending order. Scores come from only
    // 5,000 values, so ties are common and r.name settles them.
    sqlite3_prepare_v2(
        handle,
        "SELECT r.id, r.name, r.type, r.created, r.modified, r.change_tag, r.creator, r.modifier "
        "FROM fields c "
        "JOIN records r ON r.id = c.record "
        "JOIN fields s ON s.record = r.id AND s.key = 'status' AND s.position = -1 "
        "LEFT JOIN fields p ON p.record = r.id AND p.key = 'popularityScore' AND p.position = -1 "
        "WHERE c.key = 'categoryIdentifier' AND c.value = ?1 AND c.position = -1 "
        "AND s.value = ?2 AND r.type = 'Vistrel' "
        "ORDER BY p.value DESC, r.name LIMIT 100",
        -1, &page, nullptr);
    std::string fieldsSql = "SELECT record, key, position, kind, value, extra FROM fields WHERE record IN (";
    // The first placeholder goes without a comma: three rows would give "IN (?,?,?)".
    for (int i = 0; i < pageSize; ++i) {
        fieldsSql += i ? ",?" : "?";
    }
    fieldsSql += ") ORDER BY record, key, position";
    sqlite3_stmt* fields = nullptr;
    sqlite3_prepare_v2(handle, fieldsSql.c_str(), -1, &fields, nullptr);

    struct Row {
        qint64 id;
        QString name;
        QString type;
        qint64 created;
        qint64 modified;
        QString tag;
        QString creator;
        QString modifier;
        QList<std::tuple<QString, qint64, int, QVariant, QVariant>> fields;
    };
    // A NULL column gives a null pointer and length 0, which becomes a null QString.
    const auto text = [](sqlite3_stmt* statement, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    };
    // SQLite types each value rather than the column, so the type is looked up per row. NULL
    // matches no case and ends as an invalid QVariant.
    const auto value = [&](sqlite3_stmt* statement, int column) -> QVariant {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_TEXT:
            return text(statement, column);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                              sqlite3_column_bytes(statement, column));
        }
        return {};
    };
    for (auto _ : state) {
        QList<Row> rows;
        // One transaction lets both statements read the same state of the database.
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        // SQLITE_STATIC makes SQLite keep the pointer without copying, which string literals allow
        // because they live as long as the program.
        sqlite3_bind_text(page, 1, "anime", -1, SQLITE_STATIC);
        sqlite3_bind_text(page, 2, "approved", -1, SQLITE_STATIC);
        while (sqlite3_step(page) == SQLITE_ROW) {
            rows << Row{sqlite3_column_int64(page, 0),
                        text(page, 1),
                        text(page, 2),
                        sqlite3_column_int64(page, 3),
                        sqlite3_column_int64(page, 4),
                        text(page, 5),
                        text(page, 6),
                        text(page, 7),
                        {}};
        }
        // A statement that has been stepped must be reset before it can take new bindings in the
        // next round.
        sqlite3_reset(page);
        // The fields come back sorted by record id, not in page order. If the page holds ids 70
        // and 12, the index maps 70 to 0 and 12 to 1, so the fields of 12 arrive first but land in
        // rows[1].
        QHash<qint64, qsizetype> index;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // SQLite counts parameters from 1, the list from 0.
            sqlite3_bind_int64(fields, int(i + 1), rows[i].id);
            index.insert(rows[i].id, i);
        }
        while (sqlite3_step(fields) == SQLITE_ROW) {
            rows[index.value(sqlite3_column_int64(fields, 0))].fields
                << std::make_tuple(text(fields, 1), qint64(sqlite3_column_int64(fields, 2)),
                                   sqlite3_column_int(fields, 3), value(fields, 4), value(fields, 5));
        }
        sqlite3_reset(fields);
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        if (rows.size() != pageSize) {
            state.SkipWithError("short page");
        }
        benchmark::DoNotOptimize(rows);
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    sqlite3_finalize(page);
    sqlite3_finalize(fields);
    sqlite3_close(handle);
}
BENCHMARK(byHandWrittenSql)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Fills the database up front, so the cost doesn't fall into the setup of whichever benchmark
    // happens to run first.
    store();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
