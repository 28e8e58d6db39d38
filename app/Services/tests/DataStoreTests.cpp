/*
 * Checks how a data store opens its SQLite file: for a fresh account, over a damaged file, over a
 * file of another model, and as a transient store that touches no disk. A damaged file is moved
 * aside and replaced by an empty store, while an incompatible one makes the constructor throw and
 * stays byte for byte as it was. Both cases log a report, and a separate test fixes the layout of
 * its nested error part.
 */
#include "DataStoreError.h"
#include "ServicesTest.h"
#include "Vistrel.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using DataStoreTest = ServicesTest;

TEST_F(DataStoreTest, aFreshAccountGetsItsSupportFolderAndAnEmptyStore)
{
    // The bundle's property list has to be in place before the store is constructed with that
    // bundle.
    writeFile(QStringLiteral("Vistrel.app/Contents/Info.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>CFBundleName</key><string>Vistrel</string></dict></plist>");
    DataStore store(DataStore::StorageOption::user(), QStringLiteral("Vistrel"),
                    Bundle(path(QStringLiteral("Vistrel.app"))));
    // The expected folder lies below the test's own path, so the user option must resolve to a
    // home inside the test's data and not to the real one.
    EXPECT_EQ(store.rootUrl(), path(QStringLiteral("home/.local/share/Vistrel")));
    EXPECT_TRUE(QDir(store.rootUrl()).exists());
    EXPECT_TRUE(QFile::exists(store.storeUrl()));
    EXPECT_TRUE(store.storeUrl().endsWith(QStringLiteral("/Vistrel.sqlite")));
    // SQLite keeps this file in write-ahead logging mode and normally deletes it when the last
    // connection closes, so the check needs the store to be still open.
    EXPECT_TRUE(QFile::exists(store.storeUrl() + QStringLiteral("-wal")));
    EXPECT_EQ(store.context().count(FetchRequest::of(QStringLiteral("Vistrel"))), 0);
    EXPECT_EQ(logLines(QStringLiteral("Initialized data store at ") + store.storeUrl()).size(), 1);
}

TEST_F(DataStoreTest, randomBytesAreMovedAsideReportedAndReplacedByAnEmptyStore)
{
    // The loop below fills every byte before use. The size returns as "size: 8192 bytes" in the
    // expected report, so the two must change together.
    QByteArray noise(8192, Qt::Uninitialized);
    for (char& byte : noise) {
        byte = char(QRandomGenerator::global()->bounded(256));
    }
    const QString file = writeFile(QStringLiteral("data/Vistrel.sqlite"), noise);
    // A companion file is written too, to check further down that it moves along with the damaged
    // store and keeps its suffix.
    writeFile(QStringLiteral("data/Vistrel.sqlite-wal"), "wal");
    // Both files must be on disk before this call, as the store has to find them when it opens.
    DataStore& store = dataStore();
    ASSERT_TRUE(store.damagedStoreCopy().has_value());
    const QString copy = *store.damagedStoreCopy();
    // Only the start of the name is compared, since the part after "damaged-" is chosen by the
    // store.
    EXPECT_TRUE(copy.startsWith(file + QStringLiteral(".damaged-")));
    QFile moved(copy);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), noise) << "the damaged file is kept as it was";
    EXPECT_TRUE(QFile::exists(copy + QStringLiteral("-wal")));
    // A round trip of one object shows that the replacement can be written and read, not just
    // opened.
    store.context().insert<Vistrel>();
    store.context().save();
    EXPECT_EQ(store.context().count(FetchRequest::of(QStringLiteral("Vistrel"))), 1);

    const QStringList reports = logLines(QStringLiteral("Failed to load Core Data persistent store."));
    ASSERT_EQ(reports.size(), 1);
    QStringList report = reports.first().split(QLatin1Char('\n'));
    // The logged entry may carry text before the message. Cutting the first line at the message
    // lets it be compared exactly.
    report.first() = report.first().mid(report.first().indexOf(QStringLiteral("Failed to load")));
    const QStringList head{QStringLiteral("Failed to load Core Data persistent store."),
                           QStringLiteral("Store path: ") + file,
                           QStringLiteral("Store type: SQLite"),
                           QStringLiteral("Configuration: default"),
                           QStringLiteral("Read-only: false"),
                           QStringLiteral("Migrate automatically: true"),
                           QStringLiteral("Infer mapping model automatically: true"),
                           QStringLiteral("CloudKit mirroring enabled: false"),
                           QStringLiteral("SQLite files:"),
                           QStringLiteral("- ") + file,
                           QStringLiteral("  exists: true"),
                           QStringLiteral("  size: 8192 bytes")};
    // These leading lines must match in order. The later ones are only looked up, so their
    // position and any further lines don't matter to this test.
    EXPECT_EQ(report.mid(0, head.size()), head);
    // No -shm file was written above, so its entry is the one expected to say that the file
    // doesn't exist.
    EXPECT_TRUE(report.contains(QStringLiteral("- ") + file + QStringLiteral("-shm")));
    EXPECT_TRUE(report.contains(QStringLiteral("  exists: false")));
    EXPECT_TRUE(report.contains(QStringLiteral("Error:")));
    EXPECT_TRUE(report.contains(QStringLiteral("- domain: ObjectStore")));
    // 1 is the number printed for StoreError::Code::corrupt, as the test of the nested report
    // shows.
    EXPECT_TRUE(report.contains(QStringLiteral("  code: 1")));
}

TEST_F(DataStoreTest, anIncompatibleStoreIsReportedAndLeftUntouched)
{
    // A store of another model.
    auto foreign = std::make_shared<ManagedObjectModel>();
    // The entity bears the name the store expects but belongs to another model, so the file is a
    // readable database that is refused for its schema and not for damage.
    EntityDescription thing;
    thing.name = QStringLiteral("Vistrel");
    thing.attributes = {{QStringLiteral("identifier"), AttributeType::int64}};
    foreign->addEntity(thing);
    foreign->finalize();
    {
        // Constructing the context creates the file, and the scope closes it again before its
        // bytes are read for the comparison.
        ManagedObjectContext context(foreign, path(QStringLiteral("data/Vistrel.sqlite")));
    }
    const QByteArray before = [&] {
        QFile file(path(QStringLiteral("data/Vistrel.sqlite")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    try {
        // root() is the folder into which the foreign store was written, so this opens that same
        // file.
        DataStore store(DataStore::StorageOption::custom(root()), QStringLiteral("Vistrel"));
        FAIL() << "an incompatible store must not open";
    } catch (const DataStoreError& error) {
        EXPECT_EQ(error.errorCase(), DataStoreError::Case::storeUnavailable);
        EXPECT_TRUE(
            error.localizedDescription().startsWith(QStringLiteral("Error loading catalog container: ")));
    }
    QFile after(path(QStringLiteral("data/Vistrel.sqlite")));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // Moving aside is reserved for damaged files; here the report is logged but no copy may
    // appear.
    EXPECT_EQ(QDir(root()).entryList({QStringLiteral("*damaged*")}).size(), 0);
    EXPECT_EQ(logLines(QStringLiteral("Failed to load Core Data persistent store.")).size(), 1);
}

TEST_F(DataStoreTest, theErrorReportNestsUnderlyingAndDetailedErrors)
{
    StoreError inner(StoreError::Code::validation, QStringLiteral("inner"));
    // Two detailed errors on one level show that siblings are listed in the order they were added
    // and at the same depth.
    inner.addDetailedError(StoreError(StoreError::Code::validation, QStringLiteral("first")));
    inner.addDetailedError(
        StoreError(StoreError::Code::io, QStringLiteral("second"), QStringLiteral("disk")));
    StoreError outer(StoreError::Code::corrupt, QStringLiteral("outer"));
    outer.setRecoverySuggestion(QStringLiteral("try again"));
    outer.setUserInfo(QStringLiteral("path"), QStringLiteral("/x"));
    outer.setUnderlyingError(inner);
    // Each level moves the dash four spaces to the right: the outer error stands at 0, the
    // underlying one at 4 and its detailed errors at 8, with their fields two further in. Optional
    // fields appear only where they were set, so failureReason shows up just for "second". The
    // codes are 1 for corrupt, 4 for validation and 5 for io.
    const QStringList expected{
        QStringLiteral("- domain: ObjectStore"),
        QStringLiteral("  code: 1"),
        QStringLiteral("  description: outer"),
        QStringLiteral("  recoverySuggestion: try again"),
        QStringLiteral("  userInfo: [path: /x]"),
        QStringLiteral("  underlyingError:"),
        QStringLiteral("    - domain: ObjectStore"),
        QStringLiteral("      code: 4"),
        QStringLiteral("      description: inner"),
        QStringLiteral("      detailedErrors:"),
        QStringLiteral("        - domain: ObjectStore"),
        QStringLiteral("          code: 4"),
        QStringLiteral("          description: first"),
        QStringLiteral("        - domain: ObjectStore"),
        QStringLiteral("          code: 5"),
        QStringLiteral("          description: second"),
        QStringLiteral("          failureReason: disk"),
    };
    EXPECT_EQ(DataStore::describeError(outer, QString()), expected);
}

TEST_F(DataStoreTest, aTransientStoreWritesNothing)
{
    // Taken before the store exists and with hidden entries included, so a new dot file would be
    // noticed too. The listing doesn't descend into folders, so root() gets its own check at the
    // end.
    const QStringList before = QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    DataStore store(DataStore::StorageOption::transient(), QStringLiteral("Vistrel"));
    EXPECT_EQ(store.rootUrl(), QStringLiteral("/dev/null"));
    EXPECT_EQ(store.storeUrl(), QStringLiteral("/dev/null"));
    // The object is inserted and saved before the second listing, because a store that merely
    // opened without writing would prove little.
    store.context().insert<Vistrel>();
    store.context().save();
    EXPECT_EQ(store.context().count(FetchRequest::of(QStringLiteral("Vistrel"))), 1);
    EXPECT_EQ(QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    EXPECT_TRUE(QDir(root()).isEmpty());
}

} // namespace
