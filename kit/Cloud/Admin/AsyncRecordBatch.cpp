#include "AsyncRecordBatch.h"

#include "RecordBatch.h"
#include "StandardOutput.h"

QCoro::Task<qsizetype> AsyncRecordBatch::processAllRecords(
    CloudAsyncDatabase& database, const QString& recordType, const std::optional<CloudPredicate>& filter,
    const std::optional<QStringList>& desiredKeys, std::optional<int> resultsLimit,
    const std::function<void(const CloudRecord&)>& onRecord, const CancellationToken* token)
{
    const CloudQuery query{recordType, filter.value_or(CloudPredicate::alwaysTrue()), {}};
    auto paging = processAll(database, query, desiredKeys, resultsLimit, onRecord, token);
    const qsizetype failed = co_await paging;
    co_return failed;
}

QCoro::Task<qsizetype> AsyncRecordBatch::processAll(CloudAsyncDatabase& database, const CloudQuery& query,
                                                    const std::optional<QStringList>& desiredKeys,
                                                    std::optional<int> resultsLimit,
                                                    const std::function<void(const CloudRecord&)>& onRecord,
                                                    const CancellationToken* token)
{
    const CloudQuery matching = query;
    const std::optional<QStringList> keys = desiredKeys;
    const int pageSize = RecordBatch::effectiveBatchSize(resultsLimit);
    const std::function<void(const CloudRecord&)> handle = onRecord;
    qsizetype failed = 0;
    std::optional<CloudQueryCursor> cursor;
    do {
        CancellationToken::check(token);
        auto fetching = AsyncRecordBatch::page(database, matching, cursor, keys, pageSize);
        const CloudQueryPage page = co_await fetching;
        for (const CloudRecordResult& result : page.matchResults) {
            if (const CloudRecord* record = std::get_if<CloudRecord>(&result.result)) {
                handle(*record);
            } else {
                ++failed;
                StandardOutput::print(QStringLiteral("Error fetching record: ") +
                                      std::get<CloudError>(result.result).description());
            }
        }
        cursor = page.cursor;
    } while (cursor);
    co_return failed;
}

QCoro::Task<CloudQueryPage> AsyncRecordBatch::page(CloudAsyncDatabase& database, const CloudQuery& query,
                                                   const std::optional<CloudQueryCursor>& cursor,
                                                   const std::optional<QStringList>& desiredKeys,
                                                   int resultsLimit)
{
    if (cursor) {
        return database.query(*cursor, desiredKeys, resultsLimit);
    }
    return database.query(query, desiredKeys, resultsLimit);
}
