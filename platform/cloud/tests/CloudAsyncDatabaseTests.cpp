#include "CloudAsyncDatabase.h"
#include "SqliteCloudDatabase.h"
#include "TemporaryFolderTest.h"

#include <QThread>
#include <gmock/gmock.h>

namespace {

class CloudAsyncDatabaseTest : public TemporaryFolderTest {
protected:
    CloudAsyncDatabaseTest() : database(path(QStringLiteral("cloud"))), async(database) {}

    SqliteCloudDatabase database;
    CloudAsyncDatabase async;
};

CloudRecord makeRecord(const QString& name)
{
    CloudRecord record(QStringLiteral("Vistrel"), CloudRecordID{name});
    record.setValue(QStringLiteral("title"), name);
    return record;
}

TEST_F(CloudAsyncDatabaseTest, CallsRunOffTheAwaitingThreadAndResumeOnIt)
{
    QThread* const awaiting = QThread::currentThread();
    QStringList events;
    // Lists are made outside the coroutine: GCC 12 miscompiles initializer lists inside one.
    const QList<CloudRecord> saves{makeRecord(QStringLiteral("a")), makeRecord(QStringLiteral("b"))};
    const QList<CloudRecordID> both{CloudRecordID{QStringLiteral("a")}, CloudRecordID{QStringLiteral("b")}};
    const CloudQuery all{QStringLiteral("Vistrel"), CloudPredicate::alwaysTrue(), {}};
    const auto task = [&]() -> QCoro::Task<void> {
        CloudModifyCallbacks callbacks;
        callbacks.perRecordProgress = [&](const CloudRecordID& id, double progress) {
            EXPECT_EQ(QThread::currentThread(), awaiting);
            events << QStringLiteral("progress %1 %2").arg(id.recordName).arg(progress);
        };
        callbacks.perRecordSave = [&](const CloudRecordResult& result) {
            EXPECT_EQ(QThread::currentThread(), awaiting);
            events << QStringLiteral("saved ") + result.recordID.recordName;
        };
        const CloudModifyResult result = co_await async.modify(
            saves, QList<CloudRecordID>(), CloudSavePolicy::ifServerRecordUnchanged, true, callbacks);
        EXPECT_EQ(QThread::currentThread(), awaiting);
        EXPECT_FALSE(result.error);
        events << QStringLiteral("resumed");

        const CloudRecord fetched = co_await async.fetch(both[0]);
        EXPECT_EQ(fetched.get<QString>(QStringLiteral("title")), QStringLiteral("a"));
        const CloudQueryPage page = co_await async.query(all, std::nullopt, 1);
        EXPECT_TRUE(page.cursor);
        if (!page.cursor) {
            co_return;
        }
        const CloudQueryPage next = co_await async.query(*page.cursor);
        EXPECT_EQ(next.matchResults.size(), 1);
        co_await async.deleteRecord(both[1]);
        const QList<CloudRecordResult> results = co_await async.fetch(both);
        EXPECT_TRUE(std::holds_alternative<CloudRecord>(results[0].result));
        EXPECT_TRUE(std::holds_alternative<CloudError>(results[1].result));
    };
    QCoro::waitFor(task());
    EXPECT_EQ(events, (QStringList{QStringLiteral("progress a 1"), QStringLiteral("saved a"),
                                   QStringLiteral("progress b 1"), QStringLiteral("saved b"),
                                   QStringLiteral("resumed")}));
}

TEST_F(CloudAsyncDatabaseTest, FailuresAreRethrownToTheAwaitingCoroutine)
{
    const CloudRecordID missing{QStringLiteral("missing")};
    const auto task = [&]() -> QCoro::Task<CloudError::Code> {
        try {
            co_await async.fetch(missing);
        } catch (const CloudError& error) {
            co_return error.errorCode();
        }
        co_return CloudError::Code::internalError;
    };
    EXPECT_EQ(QCoro::waitFor(task()), CloudError::Code::unknownItem);

    database.save(makeRecord(QStringLiteral("taken")));
    const CloudRecord taken = makeRecord(QStringLiteral("taken"));
    const auto conflict = [&]() -> QCoro::Task<CloudError::Code> {
        try {
            co_await async.save(taken);
        } catch (const CloudError& error) {
            co_return error.errorCode();
        }
        co_return CloudError::Code::internalError;
    };
    EXPECT_EQ(QCoro::waitFor(conflict()), CloudError::Code::serverRecordChanged);
}

TEST_F(CloudAsyncDatabaseTest, FetchKeptReadsBatchesInOneWorkerCallUntilEnoughAreKept)
{
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        CloudRecord record = makeRecord(QString::fromLatin1(name));
        const bool red = QByteArrayView(name) == "d" || QByteArrayView(name) == "e";
        record.setValue(QStringLiteral("shade"), red ? QStringLiteral("red") : QStringLiteral("teal"));
        database.save(record);
    }
    database.save(CloudRecord(QStringLiteral("Category"), CloudRecordID{QStringLiteral("g")}));
    QThread* const awaiting = QThread::currentThread();
    // Not in name order, so that the order of the names is what puts the kept records back in order.
    const QStringList asked{"e", "c", "missing", "a", "d", "b", "f", "g"};
    const CloudPredicate any = CloudPredicate::alwaysTrue();
    const CloudPredicate teal = CloudPredicate::equal(QStringLiteral("shade"), QStringLiteral("teal"));
    const CloudPredicate red = CloudPredicate::equal(QStringLiteral("shade"), QStringLiteral("red"));
    const struct Case {
        qsizetype from;
        qsizetype wanted;
        CloudPredicate matching;
        QStringList kept;
        qsizetype end;
        QStringList checked; // only the records the database matched, in the order asked
    } cases[] = {
        {0, 2, any, {"e", "c"}, 2, {"e", "c"}},
        {0, 2, teal, {"c", "a"}, 4, {"c", "a"}},      // [e, c] keeps one, [missing, a] a second
        {0, 0, teal, {"c"}, 2, {"c"}},                // one batch however few it keeps
        {2, 9, teal, {"a", "f"}, 8, {"a", "b", "f"}}, // to the end of the names; g is of another type
        {0, 9, red, {"e", "d"}, 8, {"e", "d"}},
        {8, 9, teal, {}, 8, {}}, // nothing left to read
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.matching.description().toStdString() + ' ' + std::to_string(one.from));
        QSet<QThread*> threads;
        QStringList checked;
        const CloudAsyncDatabase::KeptRecords kept = QCoro::waitFor(async.fetchKept(
            asked, one.from, 2, one.wanted, CloudQuery{QStringLiteral("Vistrel"), one.matching, {}},
            [&](const CloudRecord& record) {
                threads << QThread::currentThread();
                checked << record.recordID().recordName;
                return record.recordID().recordName != QStringLiteral("b");
            }));
        QStringList names;
        for (const CloudRecord& record : kept.records) {
            names << record.recordID().recordName;
            EXPECT_EQ(record.get<QString>(QStringLiteral("title")), record.recordID().recordName);
        }
        EXPECT_EQ(names, one.kept);
        EXPECT_EQ(kept.end, one.end);
        EXPECT_EQ(checked, one.checked);
        EXPECT_LE(threads.size(), 1); // every batch in one worker call
        EXPECT_FALSE(threads.contains(awaiting));
    }

    // The database's refusal reaches the awaiting coroutine as the other calls' failures do.
    // Made outside the coroutine: GCC 12 miscompiles initializer lists inside one.
    const CloudQuery unnamable{
        QStringLiteral("Vistrel"), CloudPredicate::equal(QStringLiteral("no such"), qint64(1)), {}};
    const std::function<bool(const CloudRecord&)> keepAll = [](const CloudRecord&) { return true; };
    const auto refused = [&]() -> QCoro::Task<CloudError::Code> {
        try {
            co_await async.fetchKept(asked, 0, 2, 9, unnamable, keepAll);
        } catch (const CloudError& error) {
            co_return error.errorCode();
        }
        co_return CloudError::Code::internalError;
    };
    EXPECT_EQ(QCoro::waitFor(refused()), CloudError::Code::invalidArguments);
}

TEST_F(CloudAsyncDatabaseTest, QueryPagesAreVisitedOnOneWorkerUntilDeclinedOrEnded)
{
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        database.save(makeRecord(QString::fromLatin1(name)));
    }
    const CloudQuery all{QStringLiteral("Vistrel"),
                         CloudPredicate::alwaysTrue(),
                         {CloudSortDescriptor{QStringLiteral("title"), true}}};
    QThread* const awaiting = QThread::currentThread();
    // Held by the visitor, which is large enough to be stored on the heap: every copy of it must be its own.
    const auto token = std::make_shared<int>(0);
    const struct Case {
        int wanted;
        QList<qsizetype> sizes;
    } cases[] = {{1, {2}}, {2, {2, 2}}, {10, {2, 2, 1}}};
    for (const Case& one : cases) {
        QList<qsizetype> sizes;
        QList<QThread*> threads;
        QStringList titles;
        std::function<bool(const CloudQueryPage&)> visit = [&, token,
                                                            wanted = one.wanted](const CloudQueryPage& page) {
            sizes << page.matchResults.size();
            threads << QThread::currentThread();
            for (const CloudRecordResult& result : page.matchResults) {
                titles << *std::get<CloudRecord>(result.result).get<QString>(QStringLiteral("title"));
            }
            return sizes.size() < wanted;
        };
        QCoro::waitFor(async.visitQueryPages(all, 2, std::move(visit)));
        EXPECT_EQ(sizes, one.sizes) << one.wanted;
        EXPECT_EQ(QSet<QThread*>(threads.cbegin(), threads.cend()).size(), 1);
        EXPECT_NE(threads.first(), awaiting);
        EXPECT_EQ(titles, QStringList({"a", "b", "c", "d", "e"}).mid(0, titles.size()));
    }
    EXPECT_EQ(token.use_count(), 1);
}

} // namespace
