#include "CategoryRecord.h"
#include "InMemoryCloudDatabase.h"
#include "RecordBatch.h"
#include "VistrelRecord.h"

#include <gtest/gtest.h>

namespace {

using Kind = InMemoryCloudDatabase::Operation::Kind;

QList<CloudRecord> vistrels(int count, const QString& prefix = QStringLiteral("V"))
{
    QList<CloudRecord> records;
    for (int i = 0; i < count; ++i) {
        VistrelRecord vistrel(QStringLiteral("%1-%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0')));
        vistrel.setPopularityScore(i);
        records.append(vistrel.record());
    }
    return records;
}

QList<CloudRecordID> idsOf(const QList<CloudRecord>& records)
{
    QList<CloudRecordID> ids;
    for (const CloudRecord& record : records) {
        ids.append(record.recordID());
    }
    return ids;
}

QList<qsizetype> fetchSizes(const InMemoryCloudDatabase& database)
{
    QList<qsizetype> sizes;
    for (const auto& operation : database.operations()) {
        EXPECT_EQ(operation.kind, Kind::fetch);
        sizes.append(operation.fetchCount);
    }
    return sizes;
}

// Each modify operation as (saves, deletes).
QList<std::pair<qsizetype, qsizetype>> modifySizes(const InMemoryCloudDatabase& database)
{
    QList<std::pair<qsizetype, qsizetype>> sizes;
    for (const auto& operation : database.operations()) {
        EXPECT_EQ(operation.kind, Kind::modify);
        sizes.append({operation.saveCount, operation.deleteCount});
    }
    return sizes;
}

CloudQuery allVistrels()
{
    return CloudQuery{VistrelRecord::recordType(), CloudPredicate::alwaysTrue(), {}};
}

class RecordBatchTest : public ::testing::Test {
protected:
    InMemoryCloudDatabase database;
};

} // namespace

TEST(RecordBatch, TheEffectiveSizeIsTheLimitCappedAtTheMaximum)
{
    EXPECT_EQ(RecordBatch::effectiveBatchSize(std::nullopt), 100);
    EXPECT_EQ(RecordBatch::effectiveBatchSize(1000), 400);
    EXPECT_EQ(RecordBatch::effectiveBatchSize(50), 50);
    EXPECT_EQ(RecordBatch::effectiveBatchSize(0), 1);
    EXPECT_EQ(RecordBatch::effectiveBatchSize(-3), 1);
}

TEST_F(RecordBatchTest, FetchesIDsInBatchesReportingProgressPerRecord)
{
    const QList<CloudRecord> records = vistrels(250);
    database.insert(records);
    database.setReverseFetchResults(true);
    QList<double> progress;
    const QList<CloudRecord> fetched = RecordBatch::fetchAllRecordsWithProgress(
        database, idsOf(records), std::nullopt, [&](double fraction) { progress.append(fraction); });

    EXPECT_EQ(fetchSizes(database), (QList<qsizetype>{100, 100, 50}));
    ASSERT_EQ(progress.size(), 250);
    for (int i = 0; i < progress.size(); ++i) {
        EXPECT_DOUBLE_EQ(progress[i], (i + 1) / 250.0);
    }
    EXPECT_EQ(idsOf(fetched), idsOf(records)) << "in the order of the IDs, whatever order they arrive in";
}

TEST_F(RecordBatchTest, TheFirstFailedRecordFailsTheProgressFetchAfterItsBatch)
{
    const QList<CloudRecord> records = vistrels(250);
    database.insert(records);
    QList<CloudRecordID> ids = idsOf(records);
    ids.insert(150, CloudRecordID{QStringLiteral("missing")});
    int reported = 0;
    try {
        RecordBatch::fetchAllRecordsWithProgress(database, ids, std::nullopt, [&](double) { ++reported; });
        FAIL() << "no error";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.errorCode(), CloudError::Code::unknownItem);
    }
    EXPECT_EQ(fetchSizes(database), (QList<qsizetype>{100, 100})) << "the third batch is never started";
    EXPECT_EQ(reported, 199) << "the rest of the failing batch is still reported";
}

TEST_F(RecordBatchTest, EmptyListsSendNothingAndReportNothing)
{
    int reported = 0;
    EXPECT_TRUE(RecordBatch::fetchAllRecordsWithProgress(database, {}, std::nullopt, [&](double) {
                    ++reported;
                }).isEmpty());
    RecordBatch::modifyAllRecords(database, std::nullopt, std::nullopt);
    RecordBatch::modifyAllRecords(database, QList<CloudRecord>(), QList<CloudRecordID>());
    RecordBatch::modifyAllRecordsWithProgress(database, std::nullopt, [&](double) { ++reported; });
    EXPECT_TRUE(database.operations().isEmpty());
    EXPECT_EQ(reported, 0);
}

TEST_F(RecordBatchTest, SavesThenDeletesInBatchesOfTheDefaultSize)
{
    const QList<CloudRecord> old = vistrels(120, QStringLiteral("OLD"));
    database.insert(old);
    database.clearOperations();
    RecordBatch::modifyAllRecords(database, vistrels(250), idsOf(old));
    EXPECT_EQ(modifySizes(database),
              (QList<std::pair<qsizetype, qsizetype>>{{100, 0}, {100, 0}, {50, 0}, {0, 100}, {0, 20}}));
    EXPECT_EQ(database.count(), 250);
}

TEST_F(RecordBatchTest, AFailedSaveBatchStopsEverythingAfterIt)
{
    const QList<CloudRecord> old = vistrels(20, QStringLiteral("OLD"));
    database.insert(old);
    database.clearOperations();
    database.failModify(1, CloudError(CloudError::Code::serviceUnavailable, {}, 3.0));
    const QList<CloudRecord> records = vistrels(250);
    try {
        RecordBatch::modifyAllRecords(database, records, idsOf(old));
        FAIL() << "no error";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.errorCode(), CloudError::Code::serviceUnavailable);
        EXPECT_EQ(error.retryAfterSeconds(), 3.0);
    }
    EXPECT_EQ(modifySizes(database), (QList<std::pair<qsizetype, qsizetype>>{{100, 0}, {100, 0}}));
    EXPECT_TRUE(database.stored(records[0].recordID())) << "the first batch stays saved";
    EXPECT_FALSE(database.stored(records[100].recordID()));
    EXPECT_TRUE(database.stored(old[0].recordID())) << "no deletion is sent";
}

TEST_F(RecordBatchTest, ARecordRefusedInsideAnAtomicBatchFailsTheHelper)
{
    const QList<CloudRecord> records = vistrels(3);
    database.insert(records);
    // Saving the caller's copy again without its change tag is refused by the default policy.
    try {
        RecordBatch::modifyAllRecords(database, vistrels(3), std::nullopt);
        FAIL() << "no error";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.errorCode(), CloudError::Code::partialFailure);
        EXPECT_EQ(error.partialErrors().size(), 3);
    }
}

TEST_F(RecordBatchTest, SaveProgressClimbsWithinABatchAndIsExactAtItsEnd)
{
    QList<double> progress;
    RecordBatch::modifyAllRecordsWithProgress(database, vistrels(150),
                                              [&](double fraction) { progress.append(fraction); });
    EXPECT_EQ(modifySizes(database), (QList<std::pair<qsizetype, qsizetype>>{{100, 0}, {50, 0}}));
    const qsizetype firstEnd = progress.indexOf(0.5);
    ASSERT_GT(firstEnd, 0);
    for (qsizetype i = 1; i <= firstEnd; ++i) {
        EXPECT_GE(progress[i], progress[i - 1]);
        EXPECT_LE(progress[i], 0.5);
    }
    EXPECT_LT(progress.first(), 0.5);
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
}

TEST_F(RecordBatchTest, QueriesFollowTheirCursorsAcrossAThousandRecords)
{
    const QList<CloudRecord> records = vistrels(1000);
    database.insert(records);
    database.insert({CategoryRecord(QStringLiteral("C")).record()});

    const struct {
        std::optional<int> limit;
        qsizetype pages;
    } cases[] = {{std::nullopt, 10}, {50, 20}, {1000, 3}};
    for (const auto& c : cases) {
        database.clearOperations();
        EXPECT_EQ(idsOf(RecordBatch::fetchAllPages(database, allVistrels(), c.limit)), idsOf(records));
        EXPECT_EQ(database.operations().size(), c.pages) << c.limit.value_or(0);
        EXPECT_EQ(database.operations().first().pageSize, RecordBatch::effectiveBatchSize(c.limit));
    }

    database.clearOperations();
    EXPECT_EQ(RecordBatch::fetchAllRecords(database, allVistrels()).size(), 1000);
    EXPECT_EQ(database.operations().size(), 3) << "pages of the database's maximum";

    EXPECT_EQ(RecordBatch::fetchAllRecords(database, allVistrels(), 50).size(), 50) << "the first page only";
    EXPECT_EQ(RecordBatch::fetchAllRecords(database, allVistrels(), std::nullopt).size(), 100);
}

TEST_F(RecordBatchTest, APerRecordWalkHandsOnEveryRecordOnceAndKeepsGoingWhileRecordsAreAdded)
{
    database.insert(vistrels(1000));
    QList<CloudRecordID> seen;
    bool added = false;
    RecordBatch::processAllRecords(database, VistrelRecord::recordType(), std::nullopt,
                                   QStringList{"popularityScore"}, 250, [&](const CloudRecord& record) {
                                       seen.append(record.recordID());
                                       EXPECT_EQ(record.allKeys(), QStringList{"popularityScore"});
                                       if (!added) {
                                           database.insert(vistrels(5, QStringLiteral("NEW")));
                                           added = true;
                                       }
                                   });
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_EQ(QSet<CloudRecordID>(seen.cbegin(), seen.cend()).size(), 1000);
    EXPECT_EQ(database.operations().size(), 4);

    QList<qint64> scores;
    RecordBatch::processAllRecords<VistrelRecord>(
        database,
        CloudPredicate::compare("popularityScore", CloudPredicate::Operator::greaterOrEqual, qint64(990)),
        std::nullopt, std::nullopt,
        [&](const VistrelRecord& vistrel) { scores.append(vistrel.popularityScore()); });
    EXPECT_EQ(scores.size(), 10) << "990 to 999; the new records score below";
}

TEST_F(RecordBatchTest, AFailedRecordInAPageIsPrintedAndSkipped)
{
    const QList<CloudRecord> records = vistrels(5);
    database.insert(records);
    database.failRecord(records[2].recordID(), CloudError(CloudError::Code::permissionFailure));
    testing::internal::CaptureStdout();
    const QList<CloudRecord> fetched = RecordBatch::fetchAllPages(database, allVistrels(), std::nullopt);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fetched.size(), 4);
    EXPECT_EQ(printed, "Error fetching record: " +
                           CloudError(CloudError::Code::permissionFailure).description().toStdString() +
                           "\n");
}

TEST_F(RecordBatchTest, AFailedPageFailsTheWalkButRecordsHandedOnStayHandedOn)
{
    database.insert(vistrels(300));
    database.failQuery(1, CloudError(CloudError::Code::networkFailure));
    int handed = 0;
    EXPECT_THROW(RecordBatch::processAllRecords(database, VistrelRecord::recordType(), std::nullopt,
                                                std::nullopt, std::nullopt,
                                                [&](const CloudRecord&) { ++handed; }),
                 CloudError);
    EXPECT_EQ(handed, 100);
    database.failQuery(3, CloudError(CloudError::Code::networkFailure));
    EXPECT_THROW(RecordBatch::fetchAllPages(database, allVistrels(), std::nullopt), CloudError);
}

TEST_F(RecordBatchTest, TheTypedFetchLeavesOutRecordsOfAnotherTypeSilently)
{
    database.insert(vistrels(3));
    database.insert({CategoryRecord(QStringLiteral("C")).record()});
    // A database that answered with records of every type.
    database.setQueriesIgnoreRecordType(true);
    testing::internal::CaptureStdout();
    const QList<CategoryRecord> categories = RecordBatch::fetchAll<CategoryRecord>(database);
    const QList<VistrelRecord> vistrelModels =
        RecordBatch::fetchAll<VistrelRecord>(database, std::nullopt, QStringList{"title"});
    EXPECT_TRUE(testing::internal::GetCapturedStdout().empty());
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(categories.first().recordID().recordName, "C");
    EXPECT_EQ(vistrelModels.size(), 3);
    EXPECT_TRUE(vistrelModels.first().record().allKeys().isEmpty());
}
