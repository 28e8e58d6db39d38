/*
 * Drives catalog synchronisation against a scripted cloud container and checks the outcome in the
 * managed objects, the log lines and the rows of the SQLite file itself. The fixture adds helpers
 * that count rows, turn a failed sync into text and seed an outdated local copy. A table of edge
 * cases runs through one parameterised test, which arranges the state, clears the recorded
 * operations and log, synchronises and then checks. The other tests cover a complete replacement,
 * a refused save, an unavailable account, the start-up task and the precedence of local catalogs.
 */
#include "Catalog.h"
#include "CatalogPage.h"
#include "CatalogSyncError.h"
#include "CatalogTest.h"
#include "CloudKitError.h"
#include "EventWait.h"
#include "ShelfSection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One row count of the store file, read beside the store's own connection.
qint64 sqlCount(const QString& file, const QString& sql)
{
    // Qt keeps connections in a registry by name, and adding a name again replaces the earlier
    // connection, so each call uses a fresh UUID.
    const QString name = QUuid::createUuid().toString();
    // Stays -1 when no row can be read, so a failed read can't pass for a count of zero.
    qint64 count = -1;
    {
        // The query and the database handle must be destroyed before removeDatabase runs, hence
        // the inner scope; Qt warns about a connection that is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery query(db);
        if (query.exec(sql) && query.next()) {
            count = query.value(0).toLongLong();
        } else if (!query.lastError().text().isEmpty()) {
            // Records a non-fatal failure; the caller still gets -1 and carries on.
            ADD_FAILURE() << query.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

// Pads the index to four digits so that text order equals numeric order for up to 10000 names:
// "sec" with a count of 250 gives sec-0000 to sec-0249.
QStringList numbered(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names.append(QStringLiteral("%1-%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0')));
    }
    return names;
}

// The helpers are public because the lambdas of the edge-case table are not members and call them
// through a reference to the fixture.
class CatalogSyncTest : public CatalogTest {
public:
    QString storeFile() { return dataStore().storeUrl(); }
    qint64 count(const QString& table)
    {
        // The argument is appended as it is, so a caller can add a condition after the table name,
        // as in "CatalogPage WHERE catalog IS NULL".
        return sqlCount(storeFile(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
    }
    // The error a synchronisation ends with, as text; empty when it succeeds.
    QString syncError(bool force = false)
    {
        try {
            // A failure of the task surfaces here as an exception. One that doesn't derive from
            // Error is not caught and fails the test.
            awaitTask(manager().synchronizeCatalog(force));
            return {};
        } catch (const Error& error) {
            return error.localizedDescription();
        }
    }
    // A stale local copy: an old active catalog and a "main" one, each with a page and a section.
    void seedOldLocalCatalogs()
    {
        ManagedObjectContext& context = dataStore().context();
        for (const QString& name : {CatalogManager::activeCatalogRecordName(), QStringLiteral("main")}) {
            auto* catalog = context.insert<Catalog>();
            // Only the record name is set, so the copy carries no date; the noRemoteRecord case
            // relies on this when it expects "Local date: None".
            catalog->setRecordID(name);
            auto* page = context.insert<CatalogPage>();
            page->setSections({context.insert<ShelfSection>()});
            catalog->setPages({page});
        }
        // Without the save the objects would exist only in the context, and sqlCount, which reads
        // through another connection, would not see them.
        context.save();
    }
};

// Both pages list s2, so the sync needs 3 distinct section records but stores 4 section rows and 4
// page-to-section links. Nothing of the two seeded catalogs, their pages or their sections may add
// to these counts.
TEST_F(CatalogSyncTest, replacesTheLocalCopyWithOneCompleteCatalogAndNoOrphans)
{
    seedOldLocalCatalogs();
    saveCatalog({{QStringLiteral("page-a"), {QStringLiteral("s1"), QStringLiteral("s2")}},
                 {QStringLiteral("page-b"), {QStringLiteral("s2"), QStringLiteral("s3")}}});
    ASSERT_EQ(syncError(), QString());
    Catalog* catalog = manager().catalog();
    ASSERT_TRUE(catalog);
    QStringList titles;
    for (CatalogPage* page : catalog->pages()) {
        for (CatalogSection* section : page->sections()) {
            // Joining the page name and the section name checks the order and the parent of each
            // section in one comparison.
            titles.append(page->recordID().value_or(QString()) + QLatin1Char('/') + *section->recordID());
        }
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("page-a/s1"), QStringLiteral("page-a/s2"),
                                   QStringLiteral("page-b/s2"), QStringLiteral("page-b/s3")}));
    EXPECT_EQ(count(QStringLiteral("Catalog")), 1);
    // Together with the total of 1 above, this shows that the row left is the active catalog and
    // that the seeded "main" is gone.
    EXPECT_EQ(sqlCount(storeFile(),
                       QStringLiteral("SELECT COUNT(*) FROM Catalog WHERE recordID = 'main_discover_v2'")),
              1);
    EXPECT_EQ(count(QStringLiteral("CatalogPage")), 2);
    EXPECT_EQ(count(QStringLiteral("CatalogSection")), 4)
        << "a shared section is stored once under each page";
    // The section rows share one table and carry their concrete type in _entity, so this checks
    // that all 4 were created as ShelfSection.
    EXPECT_EQ(count(QStringLiteral("CatalogSection WHERE _entity = 'ShelfSection'")), 4);
    // Link rows of the replaced copy would raise this count above 2, or the next one above 4.
    EXPECT_EQ(count(QStringLiteral("_Catalog_pages")), 2);
    EXPECT_EQ(count(QStringLiteral("_CatalogPage_sections")), 4);
    EXPECT_EQ(count(QStringLiteral("CatalogPage WHERE catalog IS NULL")), 0);
    EXPECT_EQ(fetchSizes().last(), 3) << "the shared section is fetched once";
    EXPECT_FALSE(manager().isSyncingCatalog());
    EXPECT_EQ(logLines(QStringLiteral("Catalog synchronization completed successfully.")).size(), 1);
}

// One row of the table. The error text is compared exactly, so an empty string means that the sync
// must succeed; force is handed on to the sync.
struct EdgeCase {
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest demands.
    const char* name;
    std::function<void(CatalogSyncTest&)> arrange;
    bool force;
    QString error; // "*": any error
    std::function<void(CatalogSyncTest&)> check;
};

// Builds the list anew on each call. The range, the name generator and the test body call it
// separately and meet only through the index, so the rows and their order must be the same every
// time.
QList<EdgeCase> edgeCases()
{
    return {
        {"equalDatesSkip",
         [](CatalogSyncTest& t) {
             t.saveCatalog({{QStringLiteral("p"), {QStringLiteral("s")}}});
             // The first sync belongs to the preparation and leaves a current local copy for the
             // sync under test. ASSERT_EQ leaves only this lambda, so the test body goes on even
             // when it fails.
             ASSERT_EQ(t.syncError(), QString());
         },
         false,
         {},
         [](CatalogSyncTest& t) {
             EXPECT_EQ(t.fetchSizes(), QList<int>{1}) << "only the header fetch";
             EXPECT_EQ(
                 t.logLines(QStringLiteral("Local catalog is current and has pages. Skipping sync.")).size(),
                 1);
         }},
        {"force",
         [](CatalogSyncTest& t) {
             t.saveCatalog({{QStringLiteral("p"), {QStringLiteral("s")}}});
             ASSERT_EQ(t.syncError(), QString());
         },
         true,
         {},
         [](CatalogSyncTest& t) {
             // The state is the same as in equalDatesSkip and only force differs, so the three
             // fetches after the header show that it overrides the date check.
             EXPECT_EQ(t.fetchSizes(), (QList<int>{1, 1, 1, 1})) << "header, catalog, page, section";
             EXPECT_EQ(t.count(QStringLiteral("Catalog")), 1);
             EXPECT_EQ(t.count(QStringLiteral("CatalogSection")), 1);
         }},
        {"noRemoteRecord", [](CatalogSyncTest& t) { t.seedOldLocalCatalogs(); }, false,
         QStringLiteral("Catalog record not found"),
         [](CatalogSyncTest& t) {
             EXPECT_EQ(t.count(QStringLiteral("Catalog")), 2) << "the local copy stays";
             EXPECT_EQ(
                 t.logLines(QStringLiteral("Failed to fetch active Catalog record main_discover_v2")).size(),
                 1);
             // The colon after "record" sets this line apart from the one above, where the record
             // name follows directly.
             EXPECT_EQ(t.logLines(QStringLiteral("Failed to fetch active Catalog record: ")).size(), 1);
             EXPECT_EQ(t.logLines(QStringLiteral("(Local date: None, Remote date: None)")).size(), 1);
         }},
        {"noPages", [](CatalogSyncTest& t) { t.saveCatalog({}); }, false,
         QStringLiteral("Catalog record has no pages"), [](CatalogSyncTest&) {}},
        {"missingPage",
         [](CatalogSyncTest& t) {
             // p2 is not saved, yet the catalog still refers to it, because saveCatalog adds the
             // reference either way.
             t.saveCatalog({{QStringLiteral("p1"), {}}, {QStringLiteral("p2"), {}}}, {QStringLiteral("p2")});
         },
         false, QStringLiteral("Missing page records: p2"),
         [](CatalogSyncTest& t) {
             // Although p1 was available, no partial catalog may be stored.
             EXPECT_EQ(t.count(QStringLiteral("Catalog")), 0);
             EXPECT_EQ(
                 t.logLines(QStringLiteral("Failed to fetch all expected page records. Missing: [\"p2\"]"))
                     .size(),
                 1);
         }},
        {"missingSection",
         [](CatalogSyncTest& t) {
             // The page and s1 exist in the cloud and only s2 is missing. Since "*" accepts any
             // error text, what counts is that the sync fails and stores no catalog.
             t.saveCatalog({{QStringLiteral("p"), {QStringLiteral("s1"), QStringLiteral("s2")}}},
                           {QStringLiteral("s2")});
         },
         false, QStringLiteral("*"),
         [](CatalogSyncTest& t) { EXPECT_EQ(t.count(QStringLiteral("Catalog")), 0); }},
        {"sections250",
         [](CatalogSyncTest& t) {
             t.saveCatalog({{QStringLiteral("p"), numbered(QStringLiteral("sec"), 250)}});
         },
         false,
         {},
         [](CatalogSyncTest& t) {
             // Sections are expected in batches of at most 100, so 250 names split into 100, 100
             // and 50.
             EXPECT_EQ(t.fetchSizes().mid(3), (QList<int>{100, 100, 50}))
                 << "after the header, catalog and page fetches";
             EXPECT_EQ(t.manager().catalog()->pages().first()->sections().size(), 250);
         }},
        {"pages500",
         [](CatalogSyncTest& t) {
             QList<std::pair<QString, QStringList>> pages;
             for (const QString& page : numbered(QStringLiteral("page"), 500)) {
                 pages.append({page, {}});
             }
             t.saveCatalog(pages);
         },
         false,
         {},
         [](CatalogSyncTest& t) {
             EXPECT_EQ(t.count(QStringLiteral("CatalogPage")), 500);
             // Looking at the last name as well as the count catches a page list that is complete
             // but out of order at its end.
             EXPECT_EQ(t.manager().catalog()->pages().last()->recordID(), QStringLiteral("page-0499"));
         }},
    };
}

// The parameter is an index into edgeCases(), not the row itself.
class CatalogSyncEdgeCaseTest : public CatalogSyncTest, public ::testing::WithParamInterface<int> {};

TEST_P(CatalogSyncEdgeCaseTest, behavesAsTheTableSays)
{
    // Copies the row, because the list is a temporary that is gone after this statement; a
    // reference into it would dangle.
    const EdgeCase c = edgeCases()[GetParam()];
    c.arrange(*this);
    // Has to come after arrange and before the sync, so that fetchSizes and logLines in the check
    // count only what the sync below did.
    container_->faults().clearOperations();
    lines_.clear();
    const QString error = syncError(c.force);
    if (c.error == QLatin1String("*")) {
        EXPECT_FALSE(error.isEmpty());
    } else {
        EXPECT_EQ(error, c.error);
    }
    // The flag must be down after a failed sync too, not only after a successful one.
    EXPECT_FALSE(manager().isSyncingCatalog());
    c.check(*this);
}

// Range leaves out its end, so the indexes run from 0 to size - 1 and a row added to the table is
// picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Table, CatalogSyncEdgeCaseTest, ::testing::Range(0, int(edgeCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(edgeCases()[info.param].name);
                         });

TEST_F(CatalogSyncTest, aFailedSaveLeavesStoreAndContextUnchanged)
{
    // Seeding has to come before the trigger is created, since the trigger would refuse the seeded
    // sections as well.
    seedOldLocalCatalogs();
    // Kept to compare identity later: after the failure the fetch must return this very object,
    // not an equal one.
    Catalog* before = manager().fetchLocalCatalog(false);
    saveCatalog({{QStringLiteral("p"), {QStringLiteral("s")}}});
    {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(storeFile());
            ASSERT_TRUE(db.open());
            // The trigger is stored in the database file, so it also acts on the store's own
            // connection. It aborts any insert of a section, which makes the sync fail while
            // saving, after the cloud records have been fetched.
            QSqlQuery(db).exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CatalogSection BEGIN "
                                              "SELECT RAISE(ABORT, 'disk full'); END"));
        }
        QSqlDatabase::removeDatabase(name);
    }
    EXPECT_FALSE(syncError().isEmpty());
    // Changes left pending here would be written by the next save of the context.
    EXPECT_FALSE(dataStore().context().hasChanges());
    EXPECT_EQ(count(QStringLiteral("Catalog")), 2);
    EXPECT_EQ(count(QStringLiteral("CatalogSection")), 2);
    EXPECT_EQ(manager().fetchLocalCatalog(false), before);
    // The seeded page must still be attached, so the relationship has to survive along with the
    // rows.
    EXPECT_EQ(before->pages().size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("Failed during Core Data update phase: ")).size(), 1);
}

TEST_F(CatalogSyncTest, anUnavailableAccountSkipsTheSynchronisation)
{
    container_->setAnswers({CloudAccountStatus::noAccount});
    // The constructor's check already found an account, so another check is needed for the cloud
    // manager to take up the noAccount answer.
    awaitTask(cloud_.checkAvailability(1));
    // Cleared after the check, so an empty list at the end means that the sync itself made no
    // database call.
    container_->faults().clearOperations();
    try {
        awaitTask(manager().synchronizeCatalog(false));
        // Reached only when the sync doesn't throw. An exception of another type is not caught
        // below and fails the test as well.
        FAIL();
    } catch (const CloudKitError& error) {
        EXPECT_EQ(error.errorCase(), CloudKitError::Case::accountNotAvailable);
    }
    EXPECT_TRUE(container_->faults().operations().isEmpty());
    EXPECT_FALSE(manager().isSyncingCatalog());
}

TEST_F(CatalogSyncTest, theStartUpTaskLoadsTheLocalCatalogAndSynchronises)
{
    saveCatalog({{QStringLiteral("p"), {QStringLiteral("s")}}});
    // Passes true as the last argument where manager() passes false; the sync then starts without
    // a call to synchronizeCatalog.
    manager_ = std::make_unique<CatalogManager>(*library_, profiles_, cloud_, &alerts_, true);
    EXPECT_EQ(CatalogManager::shared(), manager_.get());
    // Expected right after construction, before any events are processed, so the local lookup
    // can't be left to the later task.
    EXPECT_EQ(logLines(QStringLiteral("No local catalog found on init.")).size(), 1);
    // Waiting for the flag alone could end too early, as it may also be down before the task has
    // begun.
    ASSERT_TRUE(
        processEventsUntil([&] { return manager_->catalog() != nullptr && !manager_->isSyncingCatalog(); }));
    EXPECT_EQ(manager_->catalog()->pages().size(), 1);
}

TEST_F(CatalogSyncTest, localCatalogsComeInPrecedenceOrder)
{
    ManagedObjectContext& context = dataStore().context();
    // Inserted, and later requested, in the reverse of the expected order, so neither order can
    // give the right result by chance.
    for (const char* name : {"other", "main", "main_discover_v2"}) {
        context.insert<Catalog>()->setRecordID(QString::fromLatin1(name));
    }
    context.save();
    QStringList names;
    for (Catalog* catalog : manager().fetchLocalCatalogs(
             {QStringLiteral("other"), QStringLiteral("main"), QStringLiteral("main_discover_v2")})) {
        names.append(*catalog->recordID());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("main_discover_v2"), QStringLiteral("main"),
                                  QStringLiteral("other")}));
    lines_.clear();
    // Removes the active catalog while "main" and "other" stay in the store, so the null results
    // below show that the lookup doesn't fall back to them.
    context.deleteObject(manager().fetchLocalCatalog(false));
    context.save();
    EXPECT_EQ(manager().fetchLocalCatalog(false), nullptr);
    // The argument decides whether a miss is logged: false stays silent, true writes one line.
    EXPECT_TRUE(logLines(QStringLiteral("No local catalog found")).isEmpty());
    EXPECT_EQ(manager().fetchLocalCatalog(true), nullptr);
    EXPECT_EQ(logLines(QStringLiteral("No local catalog found for active ID main_discover_v2")).size(), 1);
}

} // namespace
