// One run of three comparisons, printed with their ratios:
// (a) a forced synchronisation of a 50,000-record catalog (1 catalog, 100 pages, 49,899 sections of 6
//     items) into a store holding the previous copy, against the same fetches plus the same deletes and
//     inserts written by hand in SQL (prepared statements, one transaction); the store phase also alone;
// (b) a synchronisation with nothing changed, against one hand-written header fetch and a local date query;
// (c) a ListView flicked through 10,000 rows of a FetchedResultsModel against the same view over a
//     hand-filled list model, and one insert through the context against a hand re-fetch.
// Needs a display for (c): run it under xvfb-run with QT_QPA_PLATFORM=xcb.
#include "AppLogger.h"
#include "Catalog.h"
#include "CatalogManager.h"
#include "CatalogPage.h"
#include "FetchedResultsModel.h"
#include "Library.h"
#include "Preferences.h"
#include "ProfileManager.h"
#include "ScriptedCloudContainer.h"
#include "ShelfSection.h"
#include "TaskWaiter.h"
#include "UserProfileMigration.h"
#include "Vistrel.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int pageCount = 100;
constexpr int sectionCount = 49899;
constexpr int itemsPerSection = 6;
constexpr int rowCount = 10000;

// Blocks until the task is done and hands back its result. Between checks it handles pending Qt
// events for up to 5 ms, so work that is finished through the event loop can go on while main()
// waits.
template <typename T> T wait(QCoro::Task<T> task)
{
    return TaskWaiter::wait(std::move(task),
                            [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
}

// Reads the timer without restarting it, so a second call without a restart would count the
// earlier span again.
double seconds(QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The ratio is ours over baseline, so times should come out low and rates high. With ours 3.0,
// baseline 2.5 and goal 1.5 the ratio is 1.20 and the goal is met; for frame rates higherIsBetter
// turns the comparison round.
void report(const char* what, double ours, double baseline, double goal, bool higherIsBetter = false)
{
    const double ratio = ours / baseline;
    const bool met = higherIsBetter ? ratio >= goal : ratio <= goal;
    std::printf("%-48s %10.4f  baseline %10.4f  ratio %5.2f  goal %s %.2f  %s\n", what, ours, baseline, ratio,
                higherIsBetter ? ">=" : "<=", goal, met ? "met" : "MISSED");
    // Each phase runs for a while, so its line is pushed out at once even when stdout is a pipe.
    std::fflush(stdout);
}

// The ids carry the section number, which keeps them distinct over the whole catalog: section 7
// holds v-7-0 to v-7-5.
QByteArray itemsJson(int section)
{
    QJsonArray items;
    for (int i = 0; i < itemsPerSection; ++i) {
        const QString id = QStringLiteral("v-%1-%2").arg(section).arg(i);
        items.append(VistrelCatalogItem(id, QStringLiteral("Title ") + id, QStringLiteral("t-") + id, 1,
                                        QStringLiteral("p-") + id)
                         .toJson());
    }
    return QJsonDocument(items).toJson(QJsonDocument::Compact);
}

void seedCloud(SqliteCloudDatabase& database)
{
    QList<CloudRecord> records;
    QList<CloudReference> pages;
    int section = 0;
    for (int p = 0; p < pageCount; ++p) {
        CatalogPageRecord page(QStringLiteral("page-%1").arg(p));
        page.setTitle(QStringLiteral("Page %1").arg(p));
        QList<CloudReference> sections;
        // Multiplying before dividing spreads the sections evenly and loses none. Page 0 ends at
        // 49899 / 100 = 498, page 1 at 99798 / 100 = 997, and page 99 at exactly 49899. As section
        // is not reset between pages, each section belongs to one page.
        const int last = (p + 1) * sectionCount / pageCount;
        for (; section < last; ++section) {
            ShelfSectionRecord shelf(QStringLiteral("section-%1").arg(section));
            shelf.setIdentifier(shelf.recordID().recordName);
            shelf.setTitle(QStringLiteral("Shelf %1").arg(section));
            shelf.setStyle(QStringLiteral("regular"));
            shelf.setItems(itemsJson(section));
            // Sections are listed ahead of their page, and pages ahead of the catalog, so a
            // reference points to a record that comes earlier in the list.
            records.append(shelf.record());
            sections.append(CloudReference{shelf.recordID()});
        }
        page.setSections(sections);
        records.append(page.record());
        pages.append(CloudReference{page.recordID()});
    }
    CatalogRecord catalog(CatalogManager::activeCatalogRecordName());
    catalog.setPages(pages);
    records.append(catalog.record());
    // The 50,000 records go in as 125 batches of 400. mid() returns what is left if fewer than 400
    // remain, so other record counts work too.
    for (qsizetype from = 0; from < records.size(); from += 400) {
        database.modify(records.mid(from, 400), {}, CloudSavePolicy::allKeys);
    }
}

// Owns one connection for the length of a scope. Statements from prepare() belong to the caller
// and must be finalized before the scope ends, because sqlite3_close() refuses to close a
// connection that still has some.
struct Sqlite {
    sqlite3* db = nullptr;
    explicit Sqlite(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &db); }
    ~Sqlite() { sqlite3_close(db); }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        return statement;
    }
};

void bindText(sqlite3_stmt* s, int i, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is gone when
    // this function returns. Parameter numbers start at 1.
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Runs a bound insert once and resets it for the next row. The returned row id is that of the
// connection's latest insert, so callers that need it as a key must keep it before they step
// another statement.
qint64 step(sqlite3_stmt* s, sqlite3* db)
{
    sqlite3_step(s);
    sqlite3_reset(s);
    return sqlite3_last_insert_rowid(db);
}

// The replace of the store phase, by hand: delete the old catalog's rows, insert the new ones.
void replaceByHand(const QString& file, const FetchedCatalogData& data)
{
    Sqlite sql(file);
    sql.exec("PRAGMA foreign_keys = ON");
    sql.exec("BEGIN");
    // The deletes go from the bottom up. Sections are found through their pages and pages through
    // their catalog, so removing the catalog first would leave nothing to find the others by.
    sql.exec(
        "DELETE FROM CatalogSection WHERE _id IN (SELECT target FROM _CatalogPage_sections WHERE owner IN "
        "(SELECT _id FROM CatalogPage WHERE catalog IN (SELECT _id FROM Catalog WHERE recordID IN "
        "('main_discover_v2','main'))))");
    sql.exec("DELETE FROM CatalogPage WHERE catalog IN (SELECT _id FROM Catalog WHERE recordID IN "
             "('main_discover_v2','main'))");
    sql.exec("DELETE FROM Catalog WHERE recordID IN ('main_discover_v2','main')");
    sqlite3_stmt* catalog = sql.prepare(
        "INSERT INTO Catalog (_entity, recordID, identifier, modificationDate) VALUES ('Catalog', ?, ?, ?)");
    sqlite3_stmt* page =
        sql.prepare("INSERT INTO CatalogPage (_entity, recordID, identifier, title, symbol, catalog, "
                    "modificationDate) VALUES ('CatalogPage', ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* section =
        sql.prepare("INSERT INTO CatalogSection (_entity, recordID, identifier, title, style, items, "
                    "modificationDate) VALUES ('ShelfSection', ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* pageLink =
        sql.prepare("INSERT INTO _Catalog_pages (owner, target, _order) VALUES (?, ?, ?)");
    sqlite3_stmt* sectionLink =
        sql.prepare("INSERT INTO _CatalogPage_sections (owner, target, _order) VALUES (?, ?, ?)");
    bindText(catalog, 1, data.catalog.recordID().recordName);
    bindText(catalog, 2, data.catalog.identifier());
    // Dates are written as milliseconds since the epoch, the unit in which the check in (b)
    // compares the store's own column.
    sqlite3_bind_int64(catalog, 3, data.catalog.modificationDate()->toMSecsSinceEpoch());
    // This id is the catalog column of each page row and the owner in each page link, so the
    // catalog row has to be inserted first.
    const qint64 catalogId = step(catalog, sql.db);
    // _order keeps the position in the reference list, counted from 0. Sections count anew for
    // each page.
    int pageOrder = 0;
    for (const CloudReference& reference : data.catalog.pages()) {
        const CatalogPageRecord& record = data.pages[reference.recordID];
        bindText(page, 1, record.recordID().recordName);
        bindText(page, 2, record.identifier());
        bindText(page, 3, record.title());
        bindText(page, 4, record.symbol());
        sqlite3_bind_int64(page, 5, catalogId);
        sqlite3_bind_int64(page, 6, record.modificationDate()->toMSecsSinceEpoch());
        // Taken before the link row is stepped, since that is an insert of its own. The sections
        // below need the page's id as their owner.
        const qint64 pageId = step(page, sql.db);
        sqlite3_bind_int64(pageLink, 1, catalogId);
        sqlite3_bind_int64(pageLink, 2, pageId);
        sqlite3_bind_int(pageLink, 3, pageOrder++);
        step(pageLink, sql.db);
        int sectionOrder = 0;
        for (const CloudReference& sectionReference : record.sections()) {
            const ShelfSectionRecord& shelf = data.sections[sectionReference.recordID];
            bindText(section, 1, shelf.recordID().recordName);
            bindText(section, 2, shelf.identifier());
            bindText(section, 3, shelf.title());
            bindText(section, 4, shelf.style());
            // A shelf without items is bound as a blob of length zero, not as NULL.
            const QByteArray items = shelf.items().value_or(QByteArray());
            sqlite3_bind_blob(section, 5, items.constData(), int(items.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(section, 6, shelf.modificationDate()->toMSecsSinceEpoch());
            const qint64 sectionId = step(section, sql.db);
            sqlite3_bind_int64(sectionLink, 1, pageId);
            sqlite3_bind_int64(sectionLink, 2, sectionId);
            sqlite3_bind_int(sectionLink, 3, sectionOrder++);
            step(sectionLink, sql.db);
        }
    }
    // This has to happen before sql goes out of scope, as open statements would keep the
    // connection from closing.
    for (sqlite3_stmt* s : {catalog, page, section, pageLink, sectionLink}) {
        sqlite3_finalize(s);
    }
    sql.exec("COMMIT");
}

// A plain list model filled by hand: the baseline view model.
class HandModel : public QAbstractListModel {
public:
    QStringList titles;
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A list has no children, so a valid parent gets zero rows.
        return parent.isValid() ? 0 : int(titles.size());
    }
    // The role is ignored because there is just one. value() gives an empty string for a row out
    // of range.
    QVariant data(const QModelIndex& index, int) const override { return titles.value(index.row()); }
    // The name must match the delegate's required property title in flick(), or the rows cannot be
    // created.
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole + 1, "title"}}; }
    void reset(const QStringList& values)
    {
        // The swap stands between the two calls so that an attached view drops its old rows and
        // reads the new ones.
        beginResetModel();
        titles = values;
        endResetModel();
    }
};

// Frames per second while the view scrolls through every row at 60 pixels a frame.
double flick(QAbstractItemModel& model)
{
    QQmlEngine engine;
    // Set before the component is created, since the ListView binds its model to this name. The
    // engine does not take ownership of the model.
    engine.rootContext()->setContextProperty(QStringLiteral("rows"), &model);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
ListView {
    width: 400; height: 800
    model: rows
    delegate: Rectangle {
        required property string title
        required property int index
        width: 400; height: 40
        color: index % 2 ? "#2a3a5a" : "#3a2a5a"
        Text { anchors.centerIn: parent; text: title; color: "white" }
    }
}
)",
                      QUrl());
    std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem*>(component.create()));
    QQuickWindow window;
    window.resize(400, 800);
    // This sets the visual parent only; the unique_ptr still owns the list. The window is declared
    // later and so is destroyed first, which ends the frame callback before the list it uses goes
    // away.
    list->setParentItem(window.contentItem());
    window.show();
    // The contentY at which the last row touches the bottom edge: 10,000 rows of 40 pixels less
    // the 800 pixel view is 399,200. At 60 pixels a frame that takes 6,654 frames.
    const qreal end = qreal(model.rowCount()) * 40 - 800;
    int frames = 0;
    // Each frame shown moves the view one step and asks for the next, so the frames drive the
    // scrolling and no timer sets the pace. With the window as context the callback runs on its
    // thread, even when a render thread swaps the frame. std::min stops exactly at end, which lets
    // the loop below finish.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        ++frames;
        list->setProperty("contentY", std::min(end, list->property("contentY").toReal() + 60));
        window.requestUpdate();
    });
    QElapsedTimer timer;
    timer.start();
    window.requestUpdate();
    // The limit of 60 seconds ends the run if frames come too slowly or not at all; the rate is
    // then taken over the frames seen so far.
    while (list->property("contentY").toReal() < end && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return frames / seconds(timer);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    AppLogger::setSink([](const AppLogger::Entry&) {});
    // Declared ahead of the cloud and the store, so the folder is removed only after they have
    // been destroyed.
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    ScriptedCloudContainer* container = nullptr;
    // The factory passes ownership on and keeps a plain pointer, through which the seeding reaches
    // the embedded database. The second function is given a delay and finishes without waiting, so
    // such pauses add nothing to the timings.
    CloudKitManager cloud(
        [&] {
            auto made = std::make_unique<ScriptedCloudContainer>(folder.filePath(QStringLiteral("cloud")));
            container = made.get();
            return made;
        },
        [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    // Asks for the container now so that the factory has run and the pointer is set before
    // seedCloud() uses it.
    cloud.container();
    std::printf("seeding %d records...\n", 1 + pageCount + sectionCount);
    seedCloud(container->embedded());
    wait(cloud.waitForInitialCheck()); // as after launch: the account check has run once

    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    DataStore store(DataStore::StorageOption::custom(folder.filePath(QStringLiteral("data"))),
                    QStringLiteral("Vistrel"));
    // Each of these is built from objects above it and destroyed before them, so their order has
    // to stay.
    Library library(store);
    Preferences preferences(QStringLiteral("com.norvane.Vistrel"));
    UserProfileMigration migration(cloud, preferences);
    ProfileManager profiles(cloud, migration);
    CatalogManager manager(library, profiles, cloud, nullptr, false);
    wait(manager.synchronizeCatalog(true)); // the previous copy

    // (a) A forced synchronisation against the same fetches and a hand-written replace; the best of
    // three runs of each part, each replace starting from a store that holds the previous copy.
    QElapsedTimer timer;
    // Starting values far above any real time, so the first run replaces them.
    double forced = 1e9;
    double fetches = 1e9;
    double storePhase = 1e9;
    double handReplace = 1e9;
    const QString handFile = folder.filePath(QStringLiteral("hand.sqlite"));
    for (int run = 0; run < 3; ++run) {
        timer.start();
        wait(manager.synchronizeCatalog(true));
        forced = std::min(forced, seconds(timer));
        timer.restart();
        // The same fetched data feeds both our store phase and the replace by hand.
        const FetchedCatalogData data = wait(manager.fetchAllCloudKitData());
        fetches = std::min(fetches, seconds(timer));
        // QFile::copy() does not overwrite, and a log left from the last run would not belong to
        // the new copy.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(handFile + suffix);
        }
        // Copied before updateCoreDataCatalog() changes the store, so both replaces start from the
        // same rows. The -wal file has to come along because committed changes may still stand
        // only there; SQLite rebuilds -shm by itself.
        QFile::copy(store.storeUrl(), handFile);
        QFile::copy(store.storeUrl() + QStringLiteral("-wal"), handFile + QStringLiteral("-wal"));
        timer.restart();
        wait(manager.updateCoreDataCatalog(data));
        storePhase = std::min(storePhase, seconds(timer));
        timer.restart();
        // The time includes opening the file, the commit and closing the connection.
        replaceByHand(handFile, data);
        handReplace = std::min(handReplace, seconds(timer));
    }
    // No hand-written run does both parts, so the baseline is the sum: fetches of 2.0 s and a
    // replace of 1.0 s allow a sync of up to 4.5 s.
    report("(a) forced sync of 50,000 records, s", forced, fetches + handReplace, 1.5);
    report("(a) store phase alone, s", storePhase, handReplace, 1.5);

    // (b) Nothing changed: one header fetch and a local date query by hand.
    const auto stamp = [&] {
        // With a write-ahead log a write may reach only the -wal file, so its size is counted
        // along with the main file's time. New QFileInfo objects are made on each call because
        // they cache what they read.
        return QFileInfo(store.storeUrl()).lastModified().toMSecsSinceEpoch() +
               QFileInfo(store.storeUrl() + QStringLiteral("-wal")).size();
    };
    // The best of five runs each, since one such call takes about a millisecond.
    const qint64 before = stamp();
    double unchanged = 1e9;
    double handCheck = 1e9;
    for (int run = 0; run < 5; ++run) {
        timer.restart();
        wait(manager.synchronizeCatalog(false));
        unchanged = std::min(unchanged, seconds(timer));
        timer.restart();
        const CloudRecord header =
            wait(cloud.database().fetch(CloudRecordID{CatalogManager::activeCatalogRecordName()}));
        Sqlite sql(store.storeUrl());
        // The record name is spelled out here and in replaceByHand(), while the header is fetched
        // by activeCatalogRecordName(); the names must agree for the dates to be comparable.
        sqlite3_stmt* query =
            sql.prepare("SELECT modificationDate, (SELECT COUNT(*) FROM _Catalog_pages WHERE owner = "
                        "Catalog._id) FROM Catalog WHERE recordID = 'main_discover_v2'");
        sqlite3_step(query);
        // The copy counts as current when the dates agree to the millisecond and at least one page
        // is linked, so a catalog row without pages does not pass.
        const bool current =
            sqlite3_column_int64(query, 0) == header.modificationDate()->toMSecsSinceEpoch() &&
            sqlite3_column_int64(query, 1) > 0;
        sqlite3_finalize(query);
        handCheck = std::min(handCheck, seconds(timer));
        if (!current) {
            std::printf("(b) the hand check found the copy stale\n");
        }
    }
    // Covers all five rounds at once; the hand check only reads, so it leaves the stamp alone.
    const bool unwritten = stamp() == before;
    report("(b) sync with nothing changed, s", unchanged, handCheck, 1.2);
    std::printf("(b) store file unwritten: %s\n", unwritten ? "yes" : "NO");

    // (c) Flicking 10,000 rows and one insert.
    ManagedObjectContext& context = store.context();
    for (int i = 0; i < rowCount; ++i) {
        // Padding to five digits makes the order by text the order by number: 00002 comes before
        // 00010, where 2 would come after 10.
        context.insert<Vistrel>()->setTitle(QStringLiteral("Vistrel %1").arg(i, 5, 10, QLatin1Char('0')));
    }
    context.save();
    const FetchRequest request =
        FetchRequest::of(QStringLiteral("Vistrel"), std::nullopt, {{QStringLiteral("title"), true}});
    FetchedResultsModel fetched(context, request);
    // Both models use the same request, and this one is fetched before flick() asks for its row
    // count.
    fetched.performFetch();
    HandModel hand;
    QStringList titles;
    for (Vistrel* vistrel : context.fetch<Vistrel>(request)) {
        titles.append(*vistrel->title());
    }
    hand.reset(titles);
    // Alternating runs, the best of three each, so that a busy moment of the machine hits both alike.
    double fetchedRate = 0;
    double handRate = 0;
    for (int run = 0; run < 3; ++run) {
        fetchedRate = std::max(fetchedRate, flick(fetched));
        handRate = std::max(handRate, flick(hand));
    }
    // Here a higher figure is better: 57 frames against 60 gives 0.95 and meets the goal of 0.9.
    report("(c) flick through 10,000 rows, frames/s", fetchedRate, handRate, 0.9, true);

    timer.restart();
    // The title sorts between Vistrel 05000 and Vistrel 05001, so the new row belongs in the
    // middle of the list and not at its end. The timed part handles the pending change without
    // saving it.
    context.insert<Vistrel>()->setTitle(QStringLiteral("Vistrel 05000a"));
    context.processPendingChanges();
    const double insert = seconds(timer);
    timer.restart();
    // The baseline fetches the whole list again and resets the model for a single new row.
    titles.clear();
    for (Vistrel* vistrel : context.fetch<Vistrel>(request)) {
        titles.append(*vistrel->title());
    }
    hand.reset(titles);
    const double refetch = seconds(timer);
    report("(c) one insert against a hand re-fetch, s", insert, refetch, 1.5);
    // A missed goal shows only in the printed lines; the exit status is 0 either way.
    return 0;
}
