#include "RecordBatch.h"

#include "CollectionHelpers.h"
#include "StandardOutput.h"

#include <algorithm>
#include <numeric>

int RecordBatch::defaultBatchSize = 100;
int RecordBatch::maximumBatchSize = 400;

namespace {

int atLeastOne(int size)
{
    return std::max(size, 1);
}

// Keeps the page's records; a record that failed is reported and skipped.
void eachRecord(const CloudQueryPage& page, const std::function<void(const CloudRecord&)>& onRecord)
{
    for (const CloudRecordResult& result : page.matchResults) {
        if (const CloudRecord* record = std::get_if<CloudRecord>(&result.result)) {
            onRecord(*record);
        } else {
            StandardOutput::print(QStringLiteral("Error fetching record: ") +
                                  std::get<CloudError>(result.result).description());
        }
    }
}

// Runs the query page by page through its cursors.
void walk(CloudDatabase& database, const CloudQuery& query, const std::optional<QStringList>& desiredKeys,
          int pageSize, const std::function<void(const CloudRecord&)>& onRecord)
{
    CloudQueryPage page = database.query(query, desiredKeys, pageSize);
    eachRecord(page, onRecord);
    while (page.cursor) {
        page = database.query(*page.cursor, desiredKeys, pageSize);
        eachRecord(page, onRecord);
    }
}

void modifyOneBatch(CloudDatabase& database, const QList<CloudRecord>& saves,
                    const QList<CloudRecordID>& deletes, const CloudModifyCallbacks& callbacks = {})
{
    const CloudModifyResult result =
        database.modify(saves, deletes, CloudSavePolicy::ifServerRecordUnchanged, true, callbacks);
    if (result.error) {
        throw *result.error;
    }
}

} // namespace

int RecordBatch::effectiveBatchSize(std::optional<int> resultsLimit)
{
    return atLeastOne(std::min(maximumBatchSize, resultsLimit.value_or(defaultBatchSize)));
}

QList<CloudRecord> RecordBatch::queryToTheEnd(CloudDatabase& database, const CloudQuery& query,
                                              const std::optional<QStringList>& desiredKeys, int pageSize)
{
    QList<CloudRecord> records;
    walk(database, query, desiredKeys, pageSize, [&](const CloudRecord& record) { records.append(record); });
    return records;
}

QList<CloudRecord> RecordBatch::fetchAllRecords(CloudDatabase& database, const CloudQuery& query)
{
    return queryToTheEnd(database, query, std::nullopt, CloudDatabase::maximumResults);
}

QList<CloudRecord> RecordBatch::fetchAllPages(CloudDatabase& database, const CloudQuery& matching,
                                              std::optional<int> resultsLimit)
{
    return queryToTheEnd(database, matching, std::nullopt, effectiveBatchSize(resultsLimit));
}

QList<CloudRecord> RecordBatch::fetchAllRecords(CloudDatabase& database, const CloudQuery& matching,
                                                std::optional<int> resultsLimit)
{
    QList<CloudRecord> records;
    eachRecord(database.query(matching, std::nullopt, effectiveBatchSize(resultsLimit)),
               [&](const CloudRecord& record) { records.append(record); });
    return records;
}

void RecordBatch::processAllRecords(CloudDatabase& database, const QString& recordType,
                                    const std::optional<CloudPredicate>& filter,
                                    const std::optional<QStringList>& desiredKeys,
                                    std::optional<int> resultsLimit,
                                    const std::function<void(const CloudRecord&)>& onRecord)
{
    const CloudQuery query{recordType, filter.value_or(CloudPredicate::alwaysTrue()), {}};
    walk(database, query, desiredKeys, effectiveBatchSize(resultsLimit), onRecord);
}

QList<CloudRecord> RecordBatch::fetchAllRecordsWithProgress(CloudDatabase& database,
                                                            const QList<CloudRecordID>& recordIDs,
                                                            std::optional<int> resultsLimit,
                                                            const std::function<void(double)>& onProgress)
{
    QHash<CloudRecordID, CloudRecord> fetched;
    const double total = double(recordIDs.size());
    qsizetype finished = 0;
    for (const QList<CloudRecordID>& batch : chunked(recordIDs, effectiveBatchSize(resultsLimit))) {
        std::optional<CloudError> firstFailure;
        for (const CloudRecordResult& result : database.fetch(batch)) {
            if (const CloudRecord* record = std::get_if<CloudRecord>(&result.result)) {
                fetched.insert(result.recordID, *record);
                ++finished;
                onProgress(double(finished) / total);
            } else if (!firstFailure) {
                firstFailure = std::get<CloudError>(result.result);
            }
        }
        if (firstFailure) {
            throw *firstFailure;
        }
    }
    QList<CloudRecord> records;
    for (const CloudRecordID& id : recordIDs) {
        if (const auto it = fetched.constFind(id); it != fetched.constEnd()) {
            records.append(*it);
        }
    }
    return records;
}

void RecordBatch::modifyAllRecords(CloudDatabase& database,
                                   const std::optional<QList<CloudRecord>>& recordsToSave,
                                   const std::optional<QList<CloudRecordID>>& recordsToDelete)
{
    const int size = atLeastOne(defaultBatchSize);
    for (const QList<CloudRecord>& batch : chunked(recordsToSave.value_or(QList<CloudRecord>()), size)) {
        modifyOneBatch(database, batch, {});
    }
    for (const QList<CloudRecordID>& batch :
         chunked(recordsToDelete.value_or(QList<CloudRecordID>()), size)) {
        modifyOneBatch(database, {}, batch);
    }
}

void RecordBatch::modifyAllRecordsWithProgress(CloudDatabase& database,
                                               const std::optional<QList<CloudRecord>>& recordsToSave,
                                               const std::function<void(double)>& onProgress)
{
    const QList<QList<CloudRecord>> batches =
        chunked(recordsToSave.value_or(QList<CloudRecord>()), atLeastOne(defaultBatchSize));
    const double total = double(batches.size());
    int finishedBatches = 0;
    for (const QList<CloudRecord>& batch : batches) {
        QHash<CloudRecordID, double> progress;
        for (const CloudRecord& record : batch) {
            progress.insert(record.recordID(), 0);
        }
        CloudModifyCallbacks callbacks;
        callbacks.perRecordProgress = [&](const CloudRecordID& id, double fraction) {
            progress.insert(id, fraction);
            const double sum = std::accumulate(progress.cbegin(), progress.cend(), 0.0);
            onProgress((finishedBatches + sum / double(batch.size())) / total);
        };
        modifyOneBatch(database, batch, {}, callbacks);
        ++finishedBatches;
        onProgress(finishedBatches / total);
    }
}
