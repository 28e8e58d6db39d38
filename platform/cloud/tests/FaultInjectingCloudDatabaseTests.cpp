#include "FaultInjectingCloudDatabase.h"
#include "SqliteCloudDatabase.h"
#include "TemporaryFolderTest.h"

#include <QSet>
#include <gmock/gmock.h>

namespace {

CloudRecordID id(const QString& name)
{
    return CloudRecordID{name};
}

CloudRecord makeRecord(const QString& name)
{
    return CloudRecord(QStringLiteral("Vistrel"), id(name));
}

class FaultInjectingCloudDatabaseTest : public TemporaryFolderTest {
protected:
    FaultInjectingCloudDatabaseTest()
        : store(path(QStringLiteral("cloud"))),
          faults(store, [this](std::chrono::milliseconds delay) { sleeps.push_back(delay); })
    {
    }

    bool exists(const QString& name)
    {
        return std::holds_alternative<CloudRecord>(
            store.fetch(QList<CloudRecordID>{id(name)}).first().result);
    }

    SqliteCloudDatabase store;
    std::vector<std::chrono::milliseconds> sleeps;
    FaultInjectingCloudDatabase faults;
};

// The wrapper lists names the default way, through the query's pages; the store walks its index.
TEST_F(FaultInjectingCloudDatabaseTest, RecordNamesListOneTypeOfTheDefaultZoneThroughEveryPage)
{
    QList<CloudRecord> records;
    QSet<QString> expected;
    for (int i = 0; i < 2 * CloudDatabase::maximumResults + 5; ++i) {
        records << makeRecord(QStringLiteral("v%1").arg(i));
        expected << records.last().recordID().recordName;
    }
    records << CloudRecord(QStringLiteral("Category"), id(QStringLiteral("c1")))
            << CloudRecord(QStringLiteral("Vistrel"), CloudRecordID{QStringLiteral("z1"), QStringLiteral("other")});
    ASSERT_FALSE(store.modify(records, {}).error);

    const auto asSet = [](const QStringList& names) { return QSet<QString>(names.cbegin(), names.cend()); };
    const QStringList listed = store.recordNames(QStringLiteral("Vistrel"));
    EXPECT_EQ(listed.size(), expected.size());
    EXPECT_EQ(asSet(listed), expected);
    const QStringList paged = faults.recordNames(QStringLiteral("Vistrel"));
    EXPECT_EQ(paged.size(), expected.size());
    EXPECT_EQ(asSet(paged), expected);
    EXPECT_TRUE(store.recordNames(QStringLiteral("Thumbnail")).isEmpty());
    for (CloudDatabase* database : {static_cast<CloudDatabase*>(&store), static_cast<CloudDatabase*>(&faults)}) {
        QStringList visited;
        database->visitRecordNames(QStringLiteral("Vistrel"),
                                   [&visited](QUtf8StringView name) { visited << name.toString(); });
        EXPECT_EQ(visited.size(), expected.size());
        EXPECT_EQ(asSet(visited), expected);
    }

    // A page or a record that cannot be read fails the listing: a name left out would read as deleted.
    faults.failQueryPage(2, CloudError(CloudError::Code::networkFailure));
    EXPECT_THROW(faults.recordNames(QStringLiteral("Vistrel")), CloudError);
    faults.failRecord(id(QStringLiteral("v7")), CloudError(CloudError::Code::networkFailure));
    EXPECT_THROW(faults.recordNames(QStringLiteral("Vistrel")), CloudError);
    EXPECT_THROW(faults.visitRecordNames(QStringLiteral("Vistrel"), [](QUtf8StringView) {}), CloudError);
    EXPECT_THROW(store.recordNames(QStringLiteral("no such type")), CloudError);
}

TEST_F(FaultInjectingCloudDatabaseTest, AFailingRecordFailsWhereverItAppears)
{
    store.modify({makeRecord(QStringLiteral("a")), makeRecord(QStringLiteral("b"))}, {});
    faults.failRecord(id(QStringLiteral("b")), CloudError(CloudError::Code::networkFailure));

    const QList<CloudRecordResult> fetched =
        faults.fetch(QList<CloudRecordID>{id(QStringLiteral("a")), id(QStringLiteral("b"))});
    EXPECT_TRUE(std::holds_alternative<CloudRecord>(fetched[0].result));
    EXPECT_EQ(std::get<CloudError>(fetched[1].result).errorCode(), CloudError::Code::networkFailure);
    const CloudQueryPage page =
        faults.query(CloudQuery{QStringLiteral("Vistrel"), CloudPredicate::alwaysTrue(), {}});
    EXPECT_TRUE(std::holds_alternative<CloudError>(page.matchResults[1].result));
    faults.clearOperations();
    QList<CloudRecordResult> matched = faults.fetchMatching(
        CloudQuery{QStringLiteral("Vistrel"), CloudPredicate::alwaysTrue(), {}}, {"b", "a", "missing"});
    std::sort(matched.begin(), matched.end(), [](const CloudRecordResult& x, const CloudRecordResult& y) {
        return x.recordID.recordName < y.recordID.recordName;
    });
    ASSERT_EQ(matched.size(), 2);
    EXPECT_TRUE(std::holds_alternative<CloudRecord>(matched[0].result));
    EXPECT_EQ(std::get<CloudError>(matched[1].result).errorCode(), CloudError::Code::networkFailure);
    ASSERT_EQ(faults.operations().size(), 1);
    EXPECT_EQ(faults.operations()[0].name, QStringLiteral("fetchMatching"));
    EXPECT_EQ(faults.operations()[0].recordCount, 3);

    const CloudModifyResult atomic =
        faults.modify({makeRecord(QStringLiteral("c")), makeRecord(QStringLiteral("b"))}, {},
                      CloudSavePolicy::allKeys, true);
    EXPECT_EQ(atomic.error->errorCode(), CloudError::Code::networkFailure);
    EXPECT_EQ(std::get<CloudError>(atomic.saveResults[0].result).errorCode(),
              CloudError::Code::batchRequestFailed);
    EXPECT_FALSE(exists(QStringLiteral("c")));

    const CloudModifyResult partial = faults.modify(
        {makeRecord(QStringLiteral("c"))}, {id(QStringLiteral("b"))}, CloudSavePolicy::allKeys, false);
    EXPECT_EQ(partial.error->errorCode(), CloudError::Code::partialFailure);
    EXPECT_EQ(partial.error->partialErrors().size(), 1);
    EXPECT_TRUE(exists(QStringLiteral("c")));
    EXPECT_TRUE(exists(QStringLiteral("b")));

    faults.clearRecordFailures();
    faults.deleteRecord(id(QStringLiteral("b")));
    EXPECT_FALSE(exists(QStringLiteral("b")));
}

TEST_F(FaultInjectingCloudDatabaseTest, PagesFailTheAccountTurnsOffAndDelaysAreWaited)
{
    QList<CloudRecord> records;
    for (int i = 0; i < 5; ++i) {
        records << makeRecord(QStringLiteral("r%1").arg(i));
    }
    store.modify(records, {});
    faults.failQueryPage(2, CloudError(CloudError::Code::serviceUnavailable, {}, 3.0));
    const CloudQueryPage first = faults.query(
        CloudQuery{QStringLiteral("Vistrel"), CloudPredicate::alwaysTrue(), {}}, std::nullopt, 2);
    try {
        faults.query(*first.cursor, std::nullopt, 2);
        ADD_FAILURE() << "the second page did not fail";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.errorCode(), CloudError::Code::serviceUnavailable);
        EXPECT_EQ(error.retryAfterSeconds(), 3.0);
    }
    EXPECT_EQ(faults.query(*first.cursor, std::nullopt, 2).matchResults.size(), 2) << "only that call fails";

    faults.setDelay(std::chrono::milliseconds(250));
    faults.setAccountAvailable(false);
    try {
        faults.fetch(id(QStringLiteral("r0")));
        ADD_FAILURE() << "the call went through without an account";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.errorCode(), CloudError::Code::notAuthenticated);
    }
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(250)});
    try {
        faults.fetchMatching(CloudQuery{QStringLiteral("Vistrel"), CloudPredicate::alwaysTrue(), {}}, {"r0"});
        ADD_FAILURE() << "the call went through without an account";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.errorCode(), CloudError::Code::notAuthenticated);
    }
    faults.setAccountAvailable(true);
    faults.setDelay(std::chrono::milliseconds(0));
    faults.clearOperations();
    faults.fetch(QList<CloudRecordID>{id(QStringLiteral("r0")), id(QStringLiteral("r1"))});
    faults.modify({makeRecord(QStringLiteral("new"))}, {id(QStringLiteral("r4"))});
    const QList<FaultInjectingCloudDatabase::Operation> operations = faults.operations();
    ASSERT_EQ(operations.size(), 2);
    EXPECT_EQ(operations[0].name, QStringLiteral("fetch"));
    EXPECT_EQ(operations[0].recordCount, 2);
    EXPECT_EQ(operations[1].name, QStringLiteral("modify"));
    EXPECT_EQ(operations[1].recordCount, 2);
}

} // namespace
