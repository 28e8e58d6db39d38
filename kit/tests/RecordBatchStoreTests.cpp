#include "FaultInjectingCloudDatabase.h"
#include "RecordBatch.h"
#include "SqliteCloudDatabase.h"
#include "TemporaryFolderTest.h"
#include "VistrelRecord.h"

// The batch helpers over the real embedded store, counting the calls that reach it.
namespace {

class RecordBatchStoreTest : public TemporaryFolderTest {
protected:
    RecordBatchStoreTest() : store_(path(QStringLiteral("cloud"))), database_(store_) {}

    static QList<CloudRecord> vistrels(int count, const QString& prefix)
    {
        QList<CloudRecord> records;
        for (int i = 0; i < count; ++i) {
            VistrelRecord vistrel(QStringLiteral("%1-%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0')));
            vistrel.setTitle(QStringLiteral("Vistrel %1").arg(i));
            records.append(vistrel.record());
        }
        return records;
    }

    static QList<CloudRecordID> idsOf(const QList<CloudRecord>& records)
    {
        QList<CloudRecordID> ids;
        for (const CloudRecord& record : records) {
            ids.append(record.recordID());
        }
        return ids;
    }

    QList<int> callSizes(const QString& name) const
    {
        QList<int> sizes;
        for (const auto& operation : database_.operations()) {
            EXPECT_EQ(operation.name, name);
            sizes.append(operation.recordCount);
        }
        return sizes;
    }

    SqliteCloudDatabase store_;
    FaultInjectingCloudDatabase database_;
};

} // namespace

TEST_F(RecordBatchStoreTest, SavesDeletesAndFetchesInBatches)
{
    const QList<CloudRecord> old = vistrels(120, QStringLiteral("OLD"));
    RecordBatch::modifyAllRecords(database_, old, std::nullopt);
    database_.clearOperations();

    const QList<CloudRecord> fresh = vistrels(250, QStringLiteral("V"));
    RecordBatch::modifyAllRecords(database_, fresh, idsOf(old));
    EXPECT_EQ(callSizes(QStringLiteral("modify")), (QList<int>{100, 100, 50, 100, 20}));

    database_.clearOperations();
    const QList<CloudRecord> fetched =
        RecordBatch::fetchAllRecordsWithProgress(database_, idsOf(fresh), std::nullopt, [](double) {});
    EXPECT_EQ(callSizes(QStringLiteral("fetch")), (QList<int>{100, 100, 50}));
    EXPECT_EQ(idsOf(fetched), idsOf(fresh));
    EXPECT_EQ(VistrelRecord(fetched.at(7)).title(), QStringLiteral("Vistrel 7"));
}

TEST_F(RecordBatchStoreTest, PagesThroughAThousandRecordsByCursor)
{
    const QList<CloudRecord> records = vistrels(1000, QStringLiteral("P"));
    RecordBatch::modifyAllRecords(database_, records, std::nullopt);
    database_.clearOperations();

    const CloudQuery query{VistrelRecord::recordType(), CloudPredicate::alwaysTrue(), {}};
    const QList<CloudRecord> pages = RecordBatch::fetchAllPages(database_, query, 60);
    EXPECT_EQ(idsOf(pages), idsOf(records)) << "every record once, in name order";
    EXPECT_EQ(database_.operations().size(), 17);
}
