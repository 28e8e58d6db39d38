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
    for (const char* name : {"a", "b", "c", "d"}) {
        database.save(makeRecord(QString::fromLatin1(name)));
    }
    QThread* const awaiting = QThread::currentThread();
    const QStringList asked{"c", "missing", "a", "b", "d"};
    const struct Case {
        qsizetype from;
        qsizetype wanted;
        QStringList kept;
        qsizetype end;
        qsizetype checked; // the missing record is never checked
    } cases[] = {
        {0, 2, {"c", "a"}, 4, 3}, // [c, missing] keeps one, [a, b] a second
        {0, 0, {"c"}, 2, 1},      // one batch however few it keeps
        {1, 9, {"a", "d"}, 5, 3}, // to the end of the names
        {5, 9, {}, 5, 0},         // nothing left to read
    };
    for (const Case& one : cases) {
        QSet<QThread*> threads;
        qsizetype checked = 0;
        const CloudAsyncDatabase::KeptRecords kept =
            QCoro::waitFor(async.fetchKept(asked, one.from, 2, one.wanted, [&](const CloudRecord& record) {
                threads << QThread::currentThread();
                ++checked;
                return record.recordID().recordName != QStringLiteral("b");
            }));
        QStringList names;
        for (const CloudRecord& record : kept.records) {
            names << record.recordID().recordName;
        }
        EXPECT_EQ(names, one.kept) << one.from << ' ' << one.wanted;
        EXPECT_EQ(kept.end, one.end) << one.from << ' ' << one.wanted;
        EXPECT_EQ(checked, one.checked) << one.from << ' ' << one.wanted;
        EXPECT_LE(threads.size(), 1); // every batch in one worker call
        EXPECT_FALSE(threads.contains(awaiting));
    }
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
