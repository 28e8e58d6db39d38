#include "CloudAssetStore.h"
#include "CloudContainer.h"
#include "SqliteCloudDatabase.h"
#include "SqliteFileAlone.h"
#include "TemporaryFolderTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gmock/gmock.h>
#include <sqlite3.h>

namespace {

const QString vistrel = QStringLiteral("Vistrel");

CloudRecordID id(const QString& name)
{
    return CloudRecordID{name};
}

CloudRecord makeRecord(const QString& name, const QString& title = QStringLiteral("title"))
{
    CloudRecord record(vistrel, id(name));
    record.setValue(QStringLiteral("title"), title);
    record.setValue(QStringLiteral("width"), qint64(1920));
    return record;
}

template <typename Call> CloudError::Code errorCodeOf(Call&& call)
{
    try {
        call();
    } catch (const CloudError& error) {
        return error.errorCode();
    }
    ADD_FAILURE() << "no error";
    return CloudError::Code::internalError;
}

CloudError::Code codeOf(const CloudResult<CloudRecord>& result)
{
    const auto* error = std::get_if<CloudError>(&result);
    return error ? error->errorCode() : CloudError::Code(0);
}

class SqliteCloudDatabaseWriteTest : public TemporaryFolderTest {
protected:
    SqliteCloudDatabaseWriteTest() : database(path(QStringLiteral("cloud"))) {}

    bool exists(const QString& name)
    {
        return std::holds_alternative<CloudRecord>(
            database.fetch(QList<CloudRecordID>{id(name)}).first().result);
    }

    // Runs SQL on the database file behind the store's back.
    void tamper(const QString& sql)
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(database.databasePath()).constData(), &handle), SQLITE_OK);
        sqlite3_busy_timeout(handle, 5000);
        EXPECT_EQ(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
    }

    // The records named `prefix`… that the database file holds without its write-ahead log.
    int copiedBack(const QString& prefix)
    {
        return countInFileAlone(database.databasePath(), path(QStringLiteral("alone.sqlite")),
                                QStringLiteral("SELECT count(*) FROM records WHERE name LIKE '%1%'").arg(prefix));
    }

    // `batches` committed batches of 100 records of about a page each, named `prefix`0, `prefix`1, ….
    void saveBatches(const QString& prefix, int batches)
    {
        for (int batch = 0; batch < batches; ++batch) {
            QList<CloudRecord> saves;
            for (int i = 0; i < 100; ++i) {
                CloudRecord record = makeRecord(prefix + QString::number(batch * 100 + i));
                record.setValue(QStringLiteral("notes"), QString(3000, QLatin1Char('n')));
                saves << record;
            }
            ASSERT_FALSE(database.modify(saves, {}, CloudSavePolicy::allKeys, false).error);
        }
    }

    SqliteCloudDatabase database;
};

TEST_F(SqliteCloudDatabaseWriteTest, AFolderThatCannotBeMadeIsNamedWithItsCause)
{
    const QString below = writeFile(QStringLiteral("plain"), "not a folder") + QStringLiteral("/db");
    try {
        SqliteCloudDatabase database(below);
        ADD_FAILURE() << "no error";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.errorCode(), CloudError::Code::badDatabase);
        EXPECT_EQ(error.localizedDescription(), "Cannot create the database folder " + below + ": Not a directory");
    }
}

TEST_F(SqliteCloudDatabaseWriteTest, SavingStampsTheSystemFields)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    const CloudRecord saved = database.save(makeRecord(QStringLiteral("a")));
    EXPECT_EQ(saved.recordID(), id(QStringLiteral("a")));
    EXPECT_EQ(saved.get<QString>(QStringLiteral("title")), QStringLiteral("title"));
    ASSERT_TRUE(saved.creationDate() && saved.modificationDate() && saved.recordChangeTag());
    EXPECT_GE(*saved.creationDate(), before);
    EXPECT_EQ(saved.creatorUserRecordID(), database.localUserRecordID());
    EXPECT_EQ(saved.lastModifiedUserRecordID(), database.localUserRecordID());
    EXPECT_TRUE(saved.changedKeys().isEmpty());

    CloudRecord changed = database.fetch(id(QStringLiteral("a")));
    changed.setValue(QStringLiteral("title"), QStringLiteral("second"));
    const CloudRecord resaved = database.save(changed);
    EXPECT_EQ(resaved.creationDate(), saved.creationDate());
    EXPECT_GE(*resaved.modificationDate(), *saved.modificationDate());
    EXPECT_NE(resaved.recordChangeTag(), saved.recordChangeTag());

    EXPECT_EQ(errorCodeOf([&] { database.fetch(id(QStringLiteral("missing"))); }),
              CloudError::Code::unknownItem);
}

TEST_F(SqliteCloudDatabaseWriteTest, EveryValueKindRoundTrips)
{
    CloudRecord record(vistrel, id(QStringLiteral("kinds")));
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    const CloudReference reference{CloudRecordID{QStringLiteral("other"), QStringLiteral("zone.1")},
                                   CloudReference::Action::deleteSelf};
    const QMap<QString, CloudValue> values{
        {QStringLiteral("string"), QStringLiteral("text with 'quotes' and \"more\"")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("int64"), qint64(-9007199254740993)},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("bytes"), QByteArray("\0\1\2", 3)},
        {QStringLiteral("noBytes"), QByteArray()},
        {QStringLiteral("date"), date},
        {QStringLiteral("reference"), reference},
        {QStringLiteral("location"), CloudLocation{48.85, 2.35}},
        {QStringLiteral("strings"),
         QList<QString>{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("noStrings"), QList<QString>{}},
        {QStringLiteral("ints"), QList<qint64>{3, 1}},
        {QStringLiteral("reals"), QList<double>{0.5}},
        {QStringLiteral("blobs"), QList<QByteArray>{QByteArray("x")}},
        {QStringLiteral("dates"), QList<QDateTime>{date, date.addDays(1)}},
        {QStringLiteral("references"),
         QList<CloudReference>{reference, CloudReference{id(QStringLiteral("r"))},
                               CloudReference{CloudRecordID{QStringLiteral("été:ü"), QStringLiteral("z")}}}},
        {QStringLiteral("locations"), QList<CloudLocation>{{1, 2}, {3, 4}}},
    };
    for (auto it = values.begin(); it != values.end(); ++it) {
        record.setValue(it.key(), it.value());
    }
    database.save(record);
    const CloudRecord fetched = database.fetch(id(QStringLiteral("kinds")));
    EXPECT_EQ(fetched.allKeys(), values.keys());
    for (auto it = values.begin(); it != values.end(); ++it) {
        EXPECT_EQ(fetched.value(it.key()), it.value()) << it.key().toStdString();
    }
    // Asked for twice, the record comes back twice, each a record of its own.
    const QList<CloudRecordResult> twice =
        database.fetch(QList<CloudRecordID>{id(QStringLiteral("kinds")), id(QStringLiteral("kinds"))});
    ASSERT_EQ(twice.size(), 2);
    const CloudRecord first = std::get<CloudRecord>(twice[0].result);
    const CloudRecord second = std::get<CloudRecord>(twice[1].result);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.allKeys(), values.keys());
    EXPECT_EQ(second.allKeys(), values.keys());
}

TEST_F(SqliteCloudDatabaseWriteTest, IfServerRecordUnchangedRefusesStaleAndDuplicateRecords)
{
    database.save(makeRecord(QStringLiteral("a")));
    const CloudRecord first = database.fetch(id(QStringLiteral("a")));
    const CloudRecord second = database.fetch(id(QStringLiteral("a")));
    first.copy().setValue(QStringLiteral("title"), QStringLiteral("unsaved copy"));
    CloudRecord winner = first;
    winner.setValue(QStringLiteral("title"), QStringLiteral("winner"));
    database.save(winner);

    CloudRecord loser = second;
    loser.setValue(QStringLiteral("title"), QStringLiteral("loser"));
    EXPECT_EQ(errorCodeOf([&] { database.save(loser); }), CloudError::Code::serverRecordChanged);
    EXPECT_EQ(errorCodeOf([&] { database.save(makeRecord(QStringLiteral("a"), QStringLiteral("new"))); }),
              CloudError::Code::serverRecordChanged);
    EXPECT_EQ(database.fetch(id(QStringLiteral("a"))).get<QString>(QStringLiteral("title")),
              QStringLiteral("winner"));

    database.deleteRecord(id(QStringLiteral("a")));
    EXPECT_EQ(errorCodeOf([&] { database.save(loser); }), CloudError::Code::unknownItem);
}

TEST_F(SqliteCloudDatabaseWriteTest, SavePoliciesWriteChangedOrAllKeys)
{
    CloudRecord original = makeRecord(QStringLiteral("a"));
    original.setValue(QStringLiteral("tags"), QList<QString>{QStringLiteral("x")});
    database.save(original);
    const struct {
        const char* name;
        CloudSavePolicy policy;
        QStringList expectedKeys;
    } cases[] = {
        {"changed keys keep the rest",
         CloudSavePolicy::changedKeys,
         {QStringLiteral("tags"), QStringLiteral("title"), QStringLiteral("width")}},
        {"all keys replace the record", CloudSavePolicy::allKeys, {QStringLiteral("title")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.modify({original.copy()}, {}, CloudSavePolicy::allKeys);
        // A record fetched without fields, changed in one key, by a writer whose change tag is stale.
        CloudRecord partial = std::get<CloudRecord>(
            database.fetch(QList<CloudRecordID>{id(QStringLiteral("a"))}, QStringList{}).first().result);
        database.modify({database.fetch(id(QStringLiteral("a")))}, {}, CloudSavePolicy::changedKeys);
        partial.setValue(QStringLiteral("title"), QStringLiteral("changed"));
        const CloudModifyResult result = database.modify({partial}, {}, c.policy);
        ASSERT_FALSE(result.error) << result.error->description().toStdString();
        const CloudRecord stored = database.fetch(id(QStringLiteral("a")));
        EXPECT_EQ(stored.allKeys(), c.expectedKeys);
        EXPECT_EQ(stored.get<QString>(QStringLiteral("title")), QStringLiteral("changed"));
    }

    CloudRecord removal = database.fetch(id(QStringLiteral("a")));
    removal.setValue(QStringLiteral("title"), std::nullopt);
    database.modify({removal}, {}, CloudSavePolicy::changedKeys);
    EXPECT_FALSE(database.fetch(id(QStringLiteral("a"))).value(QStringLiteral("title")));
}

TEST_F(SqliteCloudDatabaseWriteTest, AnAtomicModifyRollsBackEverythingOnOneFailure)
{
    database.save(makeRecord(QStringLiteral("existing")));
    database.save(makeRecord(QStringLiteral("doomed")));
    CloudRecord changed = database.fetch(id(QStringLiteral("existing")));
    changed.setValue(QStringLiteral("title"), QStringLiteral("changed"));
    const QList<CloudRecord> saves{makeRecord(QStringLiteral("new1")), changed,
                                   makeRecord(QStringLiteral("existing"), QStringLiteral("conflict")),
                                   makeRecord(QStringLiteral("new2"))};
    QStringList callbackOrder;
    CloudModifyCallbacks callbacks;
    callbacks.perRecordSave = [&](const CloudRecordResult& r) { callbackOrder << r.recordID.recordName; };
    callbacks.perRecordDelete = [&](const CloudDeleteResult& r) {
        callbackOrder << QLatin1Char('-') + r.recordID.recordName;
    };

    const CloudModifyResult result = database.modify(
        saves, {id(QStringLiteral("doomed"))}, CloudSavePolicy::ifServerRecordUnchanged, true, callbacks);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->errorCode(), CloudError::Code::serverRecordChanged);
    ASSERT_EQ(result.saveResults.size(), 4);
    EXPECT_EQ(codeOf(result.saveResults[0].result), CloudError::Code::batchRequestFailed);
    EXPECT_EQ(codeOf(result.saveResults[1].result), CloudError::Code::batchRequestFailed);
    EXPECT_EQ(codeOf(result.saveResults[2].result), CloudError::Code::serverRecordChanged);
    EXPECT_EQ(codeOf(result.saveResults[3].result), CloudError::Code::batchRequestFailed);
    EXPECT_EQ(result.deleteResults.first().error->errorCode(), CloudError::Code::batchRequestFailed);
    EXPECT_EQ(callbackOrder,
              (QStringList{QStringLiteral("new1"), QStringLiteral("existing"), QStringLiteral("existing"),
                           QStringLiteral("new2"), QStringLiteral("-doomed")}));

    EXPECT_FALSE(exists(QStringLiteral("new1")));
    EXPECT_FALSE(exists(QStringLiteral("new2")));
    EXPECT_TRUE(exists(QStringLiteral("doomed")));
    EXPECT_EQ(database.fetch(id(QStringLiteral("existing"))).get<QString>(QStringLiteral("title")),
              QStringLiteral("title"));
}

TEST_F(SqliteCloudDatabaseWriteTest, ANonAtomicModifyGivesPerRecordResultsAndPartialFailure)
{
    database.save(makeRecord(QStringLiteral("existing")));
    database.save(makeRecord(QStringLiteral("gone")));
    const CloudModifyResult result =
        database.modify({makeRecord(QStringLiteral("new1")),
                         makeRecord(QStringLiteral("existing"), QStringLiteral("conflict")),
                         makeRecord(QStringLiteral("new2"))},
                        {id(QStringLiteral("gone")), id(QStringLiteral("never"))},
                        CloudSavePolicy::ifServerRecordUnchanged, false);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->errorCode(), CloudError::Code::partialFailure);
    const QHash<CloudRecordID, CloudError> partial = result.error->partialErrors();
    EXPECT_EQ(partial.size(), 2);
    EXPECT_EQ(partial.value(id(QStringLiteral("existing")), CloudError(CloudError::Code::internalError))
                  .errorCode(),
              CloudError::Code::serverRecordChanged);
    EXPECT_EQ(
        partial.value(id(QStringLiteral("never")), CloudError(CloudError::Code::internalError)).errorCode(),
        CloudError::Code::unknownItem);
    EXPECT_TRUE(std::holds_alternative<CloudRecord>(result.saveResults[0].result));
    EXPECT_TRUE(std::holds_alternative<CloudRecord>(result.saveResults[2].result));
    EXPECT_FALSE(result.deleteResults[0].error);
    EXPECT_TRUE(exists(QStringLiteral("new1")));
    EXPECT_TRUE(exists(QStringLiteral("new2")));
    EXPECT_FALSE(exists(QStringLiteral("gone")));
    EXPECT_EQ(database.fetch(id(QStringLiteral("existing"))).get<QString>(QStringLiteral("title")),
              QStringLiteral("title"));
}

TEST_F(SqliteCloudDatabaseWriteTest, EachSaveResultIsItsRecordAsStoredInBatchesOfAnySize)
{
    // More than a page of records, one of them refused in the middle, then a record saved deleted in
    // the same batch.
    QList<CloudRecord> saves;
    for (int i = 0; i < CloudDatabase::maximumResults + 5; ++i) {
        saves << makeRecord(QStringLiteral("r%1").arg(i), QStringLiteral("title %1").arg(i));
    }
    saves[200].setValue(QStringLiteral("huge"), QByteArray(SqliteCloudDatabase::maximumRecordSize + 1, 'x'));
    const CloudModifyResult result =
        database.modify(saves, {id(QStringLiteral("r3"))}, CloudSavePolicy::allKeys, false);
    ASSERT_EQ(result.saveResults.size(), saves.size());
    EXPECT_EQ(codeOf(result.saveResults[200].result), CloudError::Code::limitExceeded);
    for (qsizetype i = 0; i < saves.size(); ++i) {
        if (i == 200) {
            continue;
        }
        const auto* record = std::get_if<CloudRecord>(&result.saveResults[i].result);
        ASSERT_TRUE(record) << i;
        EXPECT_EQ(record->recordID(), saves[i].recordID());
        EXPECT_EQ(record->get<QString>(QStringLiteral("title")), QStringLiteral("title %1").arg(i));
        EXPECT_EQ(record->get<qint64>(QStringLiteral("width")), 1920);
    }
    EXPECT_FALSE(exists(QStringLiteral("r3")));
    EXPECT_FALSE(exists(QStringLiteral("r200")));

    // One record saved twice: each result is what its own save stored.
    const CloudModifyResult twice = database.modify(
        {makeRecord(QStringLiteral("r1"), QStringLiteral("first")),
         makeRecord(QStringLiteral("r1"), QStringLiteral("second"))},
        {}, CloudSavePolicy::allKeys, true);
    const CloudRecord& first = std::get<CloudRecord>(twice.saveResults[0].result);
    const CloudRecord& second = std::get<CloudRecord>(twice.saveResults[1].result);
    EXPECT_EQ(first.get<QString>(QStringLiteral("title")), QStringLiteral("first"));
    EXPECT_EQ(second.get<QString>(QStringLiteral("title")), QStringLiteral("second"));
    EXPECT_NE(first.recordChangeTag(), second.recordChangeTag());
    EXPECT_EQ(database.fetch(id(QStringLiteral("r1"))).recordChangeTag(), second.recordChangeTag());
}

TEST_F(SqliteCloudDatabaseWriteTest, AChangedKeysResultIsTheStoredSystemFieldsWithTheSentKeysOnly)
{
    database.save(makeRecord(QStringLiteral("a")));
    database.save(makeRecord(QStringLiteral("b")));
    // Fetched without fields and changed in one key; "b" is over the size limit and fails alone.
    QList<CloudRecord> saves;
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b")}) {
        saves << std::get<CloudRecord>(
            database.fetch(QList<CloudRecordID>{id(name)}, QStringList{}).first().result);
        saves.last().setValue(QStringLiteral("score"), qint64(7));
    }
    saves[1].setValue(QStringLiteral("huge"), QByteArray(SqliteCloudDatabase::maximumRecordSize + 1, 'x'));
    const CloudModifyResult result =
        database.modify(saves, {}, CloudSavePolicy::changedKeys, false, {}, CloudSaveResults::changedKeys);
    ASSERT_EQ(result.saveResults.size(), 2);
    EXPECT_EQ(codeOf(result.saveResults[1].result), CloudError::Code::limitExceeded);
    const auto* saved = std::get_if<CloudRecord>(&result.saveResults[0].result);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->allKeys(), QStringList{QStringLiteral("score")});
    EXPECT_EQ(saved->get<qint64>(QStringLiteral("score")), 7);
    EXPECT_TRUE(saved->changedKeys().isEmpty());

    const CloudRecord stored = database.fetch(id(QStringLiteral("a")));
    EXPECT_EQ(stored.allKeys(),
              (QStringList{QStringLiteral("score"), QStringLiteral("title"), QStringLiteral("width")}));
    EXPECT_EQ(saved->recordType(), stored.recordType());
    EXPECT_EQ(saved->recordChangeTag(), stored.recordChangeTag());
    EXPECT_EQ(saved->creationDate(), stored.creationDate());
    EXPECT_EQ(saved->modificationDate(), stored.modificationDate());
    EXPECT_EQ(saved->creatorUserRecordID(), stored.creatorUserRecordID());
    EXPECT_EQ(saved->lastModifiedUserRecordID(), stored.lastModifiedUserRecordID());
    EXPECT_FALSE(database.fetch(id(QStringLiteral("b"))).value(QStringLiteral("score")));
}

TEST_F(SqliteCloudDatabaseWriteTest, AChangedKeySaveIsHeldToTheLimitOfTheWholeRecord)
{
    const qint64 limit = SqliteCloudDatabase::maximumRecordSize;
    const struct {
        const char* name;
        const char* key;
        qint64 bytes;
        bool saved;
    } cases[] = {
        {"a small field that grows past what the record has left", "small", 2000, false},
        {"a small field that grows within it", "small", 500, true},
        {"the large field shrinking", "large", limit - 1500, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("near-full-%1").arg(n++);
        CloudRecord record = makeRecord(name);
        record.setValue(QStringLiteral("large"), QByteArray(limit - 1000, 'l'));
        record.setValue(QStringLiteral("small"), QByteArray(10, 's'));
        database.save(record);
        CloudRecord change =
            std::get<CloudRecord>(database.fetch(QList<CloudRecordID>{id(name)}, QStringList{}).first().result);
        change.setValue(QLatin1StringView(c.key), QByteArray(c.bytes, 'c'));
        const CloudModifyResult result = database.modify({change}, {}, CloudSavePolicy::changedKeys, false);
        EXPECT_EQ(codeOf(result.saveResults.first().result),
                  c.saved ? CloudError::Code(0) : CloudError::Code::limitExceeded);
        EXPECT_EQ(database.fetch(id(name)).get<QByteArray>(QLatin1StringView(c.key))->size(),
                  c.saved ? c.bytes : (c.key == std::string_view("small") ? 10 : limit - 1000));
    }
}

TEST_F(SqliteCloudDatabaseWriteTest, ABulkRunCommitsEveryBatchAndHasTheLogCopiedBackByItsOutermostEnd)
{
    // Outside a run, batches of well over a thousand pages are copied back as they commit.
    saveBatches(QStringLiteral("plain"), 15);
    EXPECT_GT(copiedBack(QStringLiteral("plain")), 0);

    // Within one, the log is copied back beside the batches, whenever its copier comes to it.
    database.beginBulkWrites();
    database.beginBulkWrites();
    saveBatches(QStringLiteral("bulk"), 15);
    // Every batch is committed on its own: another connection reads them all.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database.databasePath()).constData(), &reader), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT count(*) FROM records WHERE name LIKE 'bulk%'", -1, &count,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1500);
    sqlite3_finalize(count);
    sqlite3_close(reader);

    database.endBulkWrites();
    saveBatches(QStringLiteral("nested"), 15); // the outer run goes on
    database.endBulkWrites();
    EXPECT_EQ(copiedBack(QStringLiteral("bulk")), 1500);
    EXPECT_EQ(copiedBack(QStringLiteral("nested")), 1500);
    database.endBulkWrites(); // one end too many changes nothing
    saveBatches(QStringLiteral("after"), 15);
    EXPECT_GT(copiedBack(QStringLiteral("after")), 0);
}

TEST_F(SqliteCloudDatabaseWriteTest, StorageOrderPutsTheTypesStoredRecordsFirstAsCreatedThenTheRestAsGiven)
{
    for (const QString& name : {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}) {
        database.save(makeRecord(name));
    }
    database.save(CloudRecord(QStringLiteral("Other"), id(QStringLiteral("p"))));
    database.save(makeRecord(QStringLiteral("d")));
    // A record saved again keeps its place.
    database.save(database.fetch(id(QStringLiteral("c"))));
    EXPECT_EQ(database.inStorageOrder(vistrel, {"d", "missing", "a", "p", "c", "b", "a"}),
              QStringList({"c", "a", "b", "d", "missing", "p", "a"}));
    EXPECT_TRUE(database.inStorageOrder(vistrel, {}).isEmpty());
    EXPECT_EQ(errorCodeOf([&] { database.inStorageOrder(QStringLiteral("no type"), {"a"}); }),
              CloudError::Code::invalidArguments);
}

TEST_F(SqliteCloudDatabaseWriteTest, OnlyTheCreatorOrAnAdministratorChangesARecord)
{
    const CloudRecordID owner = database.localUserRecordID();
    database.save(makeRecord(QStringLiteral("mine")));
    database.save(makeRecord(QStringLiteral("alsoMine")));

    database.setCurrentUserRecordName(QStringLiteral("_intruder"));
    CloudRecord changed = database.fetch(id(QStringLiteral("mine")));
    EXPECT_EQ(changed.creatorUserRecordID(), owner) << "anyone reads";
    changed.setValue(QStringLiteral("title"), QStringLiteral("defaced"));
    const struct {
        const char* name;
        std::function<CloudError::Code()> call;
    } refused[] = {
        {"change", [&] { return errorCodeOf([&] { database.save(changed); }); }},
        {"change all keys",
         [&] {
             return codeOf(database.modify({makeRecord(QStringLiteral("mine"))}, {}, CloudSavePolicy::allKeys)
                               .saveResults.first()
                               .result);
         }},
        {"delete", [&] { return errorCodeOf([&] { database.deleteRecord(id(QStringLiteral("mine"))); }); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), CloudError::Code::permissionFailure);
    }
    EXPECT_EQ(database.fetch(id(QStringLiteral("mine"))).get<QString>(QStringLiteral("title")),
              QStringLiteral("title"));

    // A new record that claims another creator is refused; the layer stamps the creator itself.
    CloudRecord forged = makeRecord(QStringLiteral("forged"));
    CloudRecord::SystemFields claimed;
    claimed.creatorUserRecordID = owner;
    forged.setSystemFields(claimed);
    EXPECT_EQ(errorCodeOf([&] { database.save(forged); }), CloudError::Code::permissionFailure);
    EXPECT_FALSE(exists(QStringLiteral("forged")));

    database.setAdministratorRecordNames({QStringLiteral("_intruder")});
    // An administrator may name the creator of a new record, which that user then owns.
    const CloudRecord onBehalf = database.save(forged);
    EXPECT_EQ(onBehalf.creatorUserRecordID(), owner);
    EXPECT_EQ(onBehalf.lastModifiedUserRecordID(), CloudRecordID{QStringLiteral("_intruder")});
    const CloudRecord byAdministrator = database.save(changed);
    EXPECT_EQ(byAdministrator.creatorUserRecordID(), owner);
    EXPECT_EQ(byAdministrator.lastModifiedUserRecordID(), CloudRecordID{QStringLiteral("_intruder")});
    database.deleteRecord(id(QStringLiteral("alsoMine")));
    EXPECT_FALSE(exists(QStringLiteral("alsoMine")));
    database.setAdministratorRecordNames({});
    database.setCurrentUserRecordName(owner.recordName);
    CloudRecord ownersCopy = database.fetch(id(QStringLiteral("forged")));
    ownersCopy.setValue(QStringLiteral("title"), QStringLiteral("the owner's"));
    EXPECT_NO_THROW(database.save(ownersCopy));
}

TEST_F(SqliteCloudDatabaseWriteTest, OnlyAnAdministratorCreatesAReservedType)
{
    database.setAdministratorCreatedRecordTypes({QStringLiteral("Ranking")});
    CloudRecord ranking(QStringLiteral("Ranking"), id(QStringLiteral("period-2099-01-01")));
    ranking.setValue(QStringLiteral("title"), QStringLiteral("steered"));
    EXPECT_EQ(errorCodeOf([&] { database.save(ranking); }), CloudError::Code::permissionFailure);
    EXPECT_EQ(codeOf(database.modify({ranking}, {}, CloudSavePolicy::allKeys).saveResults.first().result),
              CloudError::Code::permissionFailure);
    EXPECT_FALSE(exists(QStringLiteral("period-2099-01-01")));
    EXPECT_NO_THROW(database.save(makeRecord(QStringLiteral("ordinary")))) << "other types stay open";

    const QString user = database.currentUserRecordID().recordName;
    database.setAdministratorRecordNames({QStringLiteral("_admin")});
    database.setCurrentUserRecordName(QStringLiteral("_admin"));
    database.save(ranking);
    database.setCurrentUserRecordName(user);
    EXPECT_EQ(database.fetch(id(QStringLiteral("period-2099-01-01"))).get<QString>(QStringLiteral("title")),
              QStringLiteral("steered"))
        << "anyone reads it";
    CloudRecord changed = database.fetch(id(QStringLiteral("period-2099-01-01")));
    changed.setValue(QStringLiteral("title"), QStringLiteral("defaced"));
    EXPECT_EQ(errorCodeOf([&] { database.save(changed); }), CloudError::Code::permissionFailure);
}

TEST_F(SqliteCloudDatabaseWriteTest, AdministratorsComeFromTheEnvironment)
{
    environment_.set("VISTREL_CLOUD_ADMIN_IDS", " _admin1, _admin2 ,,");
    SqliteCloudDatabase reopened(path(QStringLiteral("cloud")));
    EXPECT_EQ(reopened.administratorRecordNames(),
              (QStringList{QStringLiteral("_admin1"), QStringLiteral("_admin2")}));
    EXPECT_EQ(reopened.localUserRecordID(), database.localUserRecordID()) << "the identity is made once";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^_[0-9a-f]{32}$"))
                    .match(database.localUserRecordID().recordName)
                    .hasMatch());
}

TEST_F(SqliteCloudDatabaseWriteTest, BadRecordsAreRefusedAndNothingIsWritten)
{
    CloudRecord oversized = makeRecord(QStringLiteral("big"));
    oversized.setValue(QStringLiteral("payload"),
                       QByteArray(SqliteCloudDatabase::maximumRecordSize + 1, 'x'));
    CloudRecord badKey = makeRecord(QStringLiteral("badKey"));
    badKey.setValue(QStringLiteral("title; DROP TABLE records"), QStringLiteral("x"));
    CloudRecord systemKey = makeRecord(QStringLiteral("systemKey"));
    systemKey.setValue(QStringLiteral("creationDate"), QDateTime::currentDateTimeUtc());
    CloudRecord notANumber = makeRecord(QStringLiteral("nan"));
    notANumber.setValue(QStringLiteral("score"), std::nan(""));
    CloudRecord badZone = makeRecord(QStringLiteral("zone"));
    badZone.setValue(QStringLiteral("link"),
                     CloudReference{CloudRecordID{QStringLiteral("x"), QStringLiteral("a:b")}});
    CloudRecord missingAsset = makeRecord(QStringLiteral("asset"));
    missingAsset.setValue(QStringLiteral("file"),
                          CloudAsset::fromLocalFile(path(QStringLiteral("missing.mov"))));
    const struct {
        const char* name;
        CloudRecord record;
        CloudError::Code code;
    } cases[] = {
        {"oversized", oversized, CloudError::Code::limitExceeded},
        {"bad key", badKey, CloudError::Code::invalidArguments},
        {"system key", systemKey, CloudError::Code::invalidArguments},
        {"NaN", notANumber, CloudError::Code::invalidArguments},
        {"zone name", badZone, CloudError::Code::invalidArguments},
        {"empty name", CloudRecord(vistrel, CloudRecordID{QString()}), CloudError::Code::invalidArguments},
        {"bad type", CloudRecord(QStringLiteral("Vis trel"), id(QStringLiteral("t"))),
         CloudError::Code::invalidArguments},
        {"missing asset file", missingAsset, CloudError::Code::assetFileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorCodeOf([&] { database.save(c.record); }), c.code);
        if (!c.record.recordID().recordName.isEmpty()) {
            EXPECT_FALSE(exists(c.record.recordID().recordName));
        }
    }

    // Growing a stored record past the limit leaves it as it was.
    database.save(makeRecord(QStringLiteral("growing")));
    CloudRecord growing = database.fetch(id(QStringLiteral("growing")));
    growing.setValue(QStringLiteral("payload"), QByteArray(SqliteCloudDatabase::maximumRecordSize, 'x'));
    EXPECT_EQ(errorCodeOf([&] { database.save(growing); }), CloudError::Code::limitExceeded);
    EXPECT_FALSE(database.fetch(id(QStringLiteral("growing"))).value(QStringLiteral("payload")));
}

TEST_F(SqliteCloudDatabaseWriteTest, AStoredFieldOfUnknownTypeIsAnErrorForItsRecordOnly)
{
    database.save(makeRecord(QStringLiteral("good")));
    database.save(makeRecord(QStringLiteral("bad")));
    tamper(QStringLiteral("UPDATE fields SET kind = 42 WHERE key = 'title' AND record = "
                          "(SELECT id FROM records WHERE name = 'bad')"));
    EXPECT_EQ(errorCodeOf([&] { database.fetch(id(QStringLiteral("bad"))); }),
              CloudError::Code::incompatibleVersion);
    const CloudQueryPage page = database.query(CloudQuery{vistrel, CloudPredicate::alwaysTrue(), {}});
    ASSERT_EQ(page.matchResults.size(), 2);
    EXPECT_EQ(codeOf(page.matchResults[0].result), CloudError::Code::incompatibleVersion);
    EXPECT_TRUE(std::holds_alternative<CloudRecord>(page.matchResults[1].result));
}

TEST_F(SqliteCloudDatabaseWriteTest, AssetsAreStoredByContentAndEachFetchGetsItsOwnCopy)
{
    const QByteArray movie("movie bytes");
    const QString source = writeFile(QStringLiteral("in/clip.mov"), movie);
    CloudRecord record = makeRecord(QStringLiteral("withAsset"));
    record.setValue(QStringLiteral("file"), CloudAsset::fromLocalFile(source));
    record.setValue(QStringLiteral("previews"),
                    QList<CloudAsset>{CloudAsset{source},
                                      CloudAsset::fromLocalFile(writeFile(QStringLiteral("in/b"), "other"))});
    const CloudRecord saved = database.save(record);
    EXPECT_EQ(saved.get<CloudAsset>(QStringLiteral("file")), CloudAsset::fromLocalFile(source))
        << "the caller's own file";

    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(movie, QCryptographicHash::Sha256).toHex());
    const QString stored = QDir(database.folder()).filePath(QStringLiteral("Assets/") + digest);
    EXPECT_TRUE(QFile::exists(stored));
    QFile::remove(source);

    const CloudAsset first =
        *database.fetch(id(QStringLiteral("withAsset"))).get<CloudAsset>(QStringLiteral("file"));
    const CloudAsset second =
        *database.fetch(id(QStringLiteral("withAsset"))).get<CloudAsset>(QStringLiteral("file"));
    EXPECT_NE(first.localPath(), second.localPath());
    EXPECT_TRUE(first.localPath().startsWith(CloudAssetStore::temporaryFolder()));
    EXPECT_TRUE(first.localPath().endsWith(QLatin1String(".mov")));
    for (const CloudAsset& copy : {first, second}) {
        QFile file(copy.localPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), movie);
    }
    const auto previews =
        database.fetch(id(QStringLiteral("withAsset"))).get<QList<CloudAsset>>(QStringLiteral("previews"));
    ASSERT_TRUE(previews && previews->size() == 2);
    QFile other((*previews)[1].localPath());
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("other"));

    // Deliveries: no file at all, or one copy of each asset in the caller's folder and none elsewhere.
    const qsizetype temporary = QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files).size();
    const CloudQuery all{vistrel, CloudPredicate::alwaysTrue(), {}};
    const CloudRecord bare = std::get<CloudRecord>(
        database.query(all, std::nullopt, 0, CloudAssetDelivery::none()).matchResults.first().result);
    EXPECT_EQ(bare.get<CloudAsset>(QStringLiteral("file")), CloudAsset{});
    EXPECT_EQ(bare.get<QList<CloudAsset>>(QStringLiteral("previews"))->size(), 2);
    const QString folder = makeFolder(QStringLiteral("delivered"));
    const CloudRecord delivered = std::get<CloudRecord>(
        database.fetch({id(QStringLiteral("withAsset"))}, std::nullopt, CloudAssetDelivery::into(folder))
            .first()
            .result);
    EXPECT_TRUE(delivered.get<CloudAsset>(QStringLiteral("file"))->localPath().startsWith(folder + "/"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files).size(), temporary);
    EXPECT_EQ(database.recordTypes(), QStringList({vistrel}));

    // A damaged stored file is an error, and no bad copy is handed out.
    {
        QFile damage(stored);
        ASSERT_TRUE(damage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damage.write("movie bytez");
    }
    const qsizetype copies = QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files).size();
    EXPECT_EQ(errorCodeOf([&] { database.fetch(id(QStringLiteral("withAsset"))); }),
              CloudError::Code::assetFileModified);
    EXPECT_EQ(QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files).size(), copies);
    // Fields without the asset still come back.
    EXPECT_TRUE(
        std::holds_alternative<CloudRecord>(database
                                                .fetch(QList<CloudRecordID>{id(QStringLiteral("withAsset"))},
                                                       QStringList{QStringLiteral("title")})
                                                .first()
                                                .result));
}

TEST_F(SqliteCloudDatabaseWriteTest, ADeferredDeliveryCopiesOnlyWhenAskedAndFailsADamagedFileThen)
{
    const QByteArray image("image bytes");
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
        CloudRecord record = makeRecord(name);
        record.setValue(QStringLiteral("file"),
                        CloudAsset::fromLocalFile(writeFile(QStringLiteral("in/%1.jpg").arg(name), image)));
        database.save(record);
    }
    const QString folder = makeFolder(QStringLiteral("deferred"));
    const CloudAssetDelivery later = CloudAssetDelivery::into(folder).later();
    const qsizetype temporary = QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files).size();
    CloudQueryPage page =
        database.query(CloudQuery{vistrel, CloudPredicate::alwaysTrue(), {}}, std::nullopt, 1, later);
    ASSERT_TRUE(page.cursor);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
    database.deliverAssets(page.matchResults, later);
    const CloudRecord delivered = std::get<CloudRecord>(page.matchResults.first().result);
    QFile copy(delivered.get<CloudAsset>(QStringLiteral("file"))->localPath());
    EXPECT_TRUE(copy.fileName().startsWith(folder + "/"));
    EXPECT_TRUE(copy.fileName().endsWith(QLatin1String(".jpg")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), image);
    EXPECT_TRUE(delivered.changedKeys().isEmpty());
    EXPECT_EQ(QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files).size(), temporary);

    // The stored file is damaged between the read and the delivery: the record fails, with no copy left.
    CloudQueryPage next = database.query(*page.cursor, std::nullopt, 1, later);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    {
        QFile damage(QDir(database.folder()).filePath(QStringLiteral("Assets/") + digest));
        ASSERT_TRUE(damage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damage.write("image bytez");
    }
    database.deliverAssets(next.matchResults, later);
    EXPECT_EQ(codeOf(next.matchResults.first().result), CloudError::Code::assetFileModified);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(SqliteCloudDatabaseWriteTest, ASaveCopiesOnlyTheFilesOfTheFieldsItWrites)
{
    const QByteArray movie("movie bytes");
    CloudRecord record = makeRecord(QStringLiteral("scored"));
    record.setValue(QStringLiteral("file"),
                    CloudAsset::fromLocalFile(writeFile(QStringLiteral("in/clip.mov"), movie)));
    database.save(record);
    const QDir temporary(CloudAssetStore::temporaryFolder());
    const qsizetype copies = temporary.entryList(QDir::Files).size();

    // A record fetched without fields gets a score: the asset it never held comes back without a file.
    CloudRecord bare = std::get<CloudRecord>(database.fetch({id(QStringLiteral("scored"))}, QStringList{}).first().result);
    bare.setValue(QStringLiteral("popularityScore"), qint64(7));
    const CloudModifyResult scored = database.modify({bare}, {}, CloudSavePolicy::changedKeys, false);
    ASSERT_FALSE(scored.error);
    const CloudRecord result = std::get<CloudRecord>(scored.saveResults.first().result);
    EXPECT_EQ(result.get<qint64>(QStringLiteral("popularityScore")), 7);
    EXPECT_EQ(result.get<CloudAsset>(QStringLiteral("file")), CloudAsset{});
    EXPECT_EQ(temporary.entryList(QDir::Files).size(), copies);

    // A whole record whose asset is unchanged gets its own file back; one deleted meanwhile is created
    // again with that file stored.
    CloudRecord whole = database.fetch(id(QStringLiteral("scored")));
    const CloudAsset held = *whole.get<CloudAsset>(QStringLiteral("file"));
    whole.setValue(QStringLiteral("popularityScore"), qint64(8));
    EXPECT_EQ(std::get<CloudRecord>(database.modify({whole}, {}, CloudSavePolicy::changedKeys, false)
                                        .saveResults.first()
                                        .result)
                  .get<CloudAsset>(QStringLiteral("file")),
              held);
    database.deleteRecord(id(QStringLiteral("scored")));
    for (const QString& stored : QDir(database.folder() + QStringLiteral("/Assets")).entryList(QDir::Files)) {
        QFile::remove(database.folder() + QStringLiteral("/Assets/") + stored);
    }
    whole.setValue(QStringLiteral("popularityScore"), qint64(9));
    ASSERT_FALSE(database.modify({whole}, {}, CloudSavePolicy::changedKeys, false).error);
    QFile copy(database.fetch(id(QStringLiteral("scored"))).get<CloudAsset>(QStringLiteral("file"))->localPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), movie);
    QFile::remove(held.localPath());
}

TEST_F(SqliteCloudDatabaseWriteTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int perProcess = 300;
    QProcess first;
    QProcess second;
    first.start(QStringLiteral(CLOUD_STORE_WRITER),
                {database.folder(), QStringLiteral("first"), QString::number(perProcess)});
    second.start(QStringLiteral(CLOUD_STORE_WRITER),
                 {database.folder(), QStringLiteral("second"), QString::number(perProcess)});
    // This process writes at the same time too.
    for (int i = 0; i < 50; ++i) {
        database.save(makeRecord(QStringLiteral("third-%1").arg(i)));
    }
    for (QProcess* process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    QSet<QString> seen;
    CloudQueryPage page =
        database.query(CloudQuery{vistrel, CloudPredicate::alwaysTrue(), {}}, QStringList{});
    for (;;) {
        for (const CloudRecordResult& result : page.matchResults) {
            seen.insert(result.recordID.recordName);
        }
        if (!page.cursor) {
            break;
        }
        page = database.query(*page.cursor, QStringList{});
    }
    EXPECT_EQ(seen.size(), 2 * perProcess + 50);
    for (int i = 0; i < perProcess; ++i) {
        EXPECT_TRUE(seen.contains(QStringLiteral("first-%1").arg(i)));
        EXPECT_TRUE(seen.contains(QStringLiteral("second-%1").arg(i)));
    }
}

// The agent and the application do this on a new machine: both create the database at the same moment.
TEST_F(SqliteCloudDatabaseWriteTest, TwoProcessesCreatingOneDatabaseAtOnceBothOpenIt)
{
    for (int round = 0; round < 60; ++round) {
        const QString folder = path(QStringLiteral("race-%1").arg(round));
        QProcess first;
        QProcess second;
        first.start(QStringLiteral(CLOUD_STORE_WRITER),
                    {folder, QStringLiteral("first"), QStringLiteral("1")});
        second.start(QStringLiteral(CLOUD_STORE_WRITER),
                     {folder, QStringLiteral("second"), QStringLiteral("1")});
        for (QProcess* process : {&first, &second}) {
            ASSERT_TRUE(process->waitForFinished(60000));
            EXPECT_EQ(process->exitCode(), 0)
                << "round " << round << ": " << process->readAllStandardError().toStdString();
        }
    }
}

TEST_F(SqliteCloudDatabaseWriteTest, TheContainerKeepsItsDatabaseWhereTheEnvironmentSays)
{
    const QString cloudFolder = path(QStringLiteral("cloud"));
    EXPECT_EQ(CloudContainer::defaultFolder(), cloudFolder);
    environment_.unset("VISTREL_CLOUD_DIR");
    EXPECT_EQ(CloudContainer::defaultFolder(),
              path(QStringLiteral("home/.local/share/vistrel/cloud/iCloud.com.norvane.Vistrel")));

    CloudContainer container(CloudContainer::defaultIdentifier(), cloudFolder);
    EXPECT_EQ(container.containerIdentifier(), QStringLiteral("iCloud.com.norvane.Vistrel"));
    EXPECT_EQ(container.accountStatus(), CloudAccountStatus::available);
    EXPECT_EQ(container.userRecordID(), database.localUserRecordID());
    container.publicCloudDatabase().save(makeRecord(QStringLiteral("throughContainer")));
    EXPECT_TRUE(exists(QStringLiteral("throughContainer")));

    const struct {
        CloudAccountStatus status;
        CloudError::Code code;
    } cases[] = {
        {CloudAccountStatus::noAccount, CloudError::Code::notAuthenticated},
        {CloudAccountStatus::restricted, CloudError::Code::notAuthenticated},
        {CloudAccountStatus::couldNotDetermine, CloudError::Code::notAuthenticated},
        {CloudAccountStatus::temporarilyUnavailable, CloudError::Code::accountTemporarilyUnavailable},
    };
    for (const auto& c : cases) {
        container.setAccountStatus(c.status);
        EXPECT_EQ(container.accountStatus(), c.status);
        EXPECT_EQ(errorCodeOf([&] { container.userRecordID(); }), c.code);
    }
}

} // namespace
