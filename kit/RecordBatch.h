#pragma once

#include "CKModel.h"
#include "CloudDatabase.h"

#include <functional>

// Paging and batching over the public database: queries followed through their cursors, records
// fetched by ID and saved or deleted in fixed-size batches, with progress for long transfers.
// Every helper waits for one database operation at a time and throws the database's CloudError
// unchanged; callbacks run on the caller's thread.
class RecordBatch {
public:
    RecordBatch() = delete;

    // The page or batch size when a caller gives no limit, and the batch size of both save helpers.
    static int defaultBatchSize;
    // The cap on the page or batch size of the helpers that take a limit.
    static int maximumBatchSize;

    // The smaller of maximumBatchSize and the limit (defaultBatchSize when none), at least 1.
    static int effectiveBatchSize(std::optional<int> resultsLimit);

    // Every record of T's type matching the predicate (all when none); records of another type are
    // left out. Pages of the database's maximum.
    template <CKBacked T>
    requires CKTyped<T>
    static QList<T> fetchAll(CloudDatabase& database,
                             const std::optional<CloudPredicate>& predicate = std::nullopt,
                             const std::optional<QStringList>& desiredKeys = std::nullopt)
    {
        const CloudQuery query{T::recordType(), predicate.value_or(CloudPredicate::alwaysTrue()), {}};
        QList<T> models;
        for (const CloudRecord& record :
             queryToTheEnd(database, query, desiredKeys, CloudDatabase::maximumResults)) {
            if (record.recordType() == T::recordType()) {
                models.append(T(record));
            }
        }
        return models;
    }

    // Every matching record, in pages of the database's maximum.
    static QList<CloudRecord> fetchAllRecords(CloudDatabase& database, const CloudQuery& query);
    // Every matching record, in pages of the effective size.
    static QList<CloudRecord> fetchAllPages(CloudDatabase& database, const CloudQuery& matching,
                                            std::optional<int> resultsLimit);
    // The first page only: at most the effective size, even when more records match.
    static QList<CloudRecord> fetchAllRecords(CloudDatabase& database, const CloudQuery& matching,
                                              std::optional<int> resultsLimit);

    // Hands every matching record to `onRecord` as its page arrives, keeping none.
    static void processAllRecords(CloudDatabase& database, const QString& recordType,
                                  const std::optional<CloudPredicate>& filter,
                                  const std::optional<QStringList>& desiredKeys,
                                  std::optional<int> resultsLimit,
                                  const std::function<void(const CloudRecord&)>& onRecord);
    // The same with T's record type, handing on a T made from each record without checking its type.
    template <CKBacked T>
    requires CKTyped<T>
    static void processAllRecords(CloudDatabase& database, const std::optional<CloudPredicate>& filter,
                                  const std::optional<QStringList>& desiredKeys,
                                  std::optional<int> resultsLimit,
                                  const std::function<void(const T&)>& onRecord)
    {
        processAllRecords(database, T::recordType(), filter, desiredKeys, resultsLimit,
                          [&](const CloudRecord& record) { onRecord(T(record)); });
    }

    // The records of the IDs, in the order given, fetched in batches of the effective size. The
    // first record that fails fails the call, once its batch is done. Progress moves as each record
    // arrives: the database's fetch reports no fraction within one record.
    static QList<CloudRecord> fetchAllRecordsWithProgress(CloudDatabase& database,
                                                          const QList<CloudRecordID>& recordIDs,
                                                          std::optional<int> resultsLimit,
                                                          const std::function<void(double)>& onProgress);

    // Saves, then deletes, in atomic batches of defaultBatchSize; the first failed batch ends it.
    static void modifyAllRecords(CloudDatabase& database,
                                 const std::optional<QList<CloudRecord>>& recordsToSave,
                                 const std::optional<QList<CloudRecordID>>& recordsToDelete);
    // Saves in atomic batches of defaultBatchSize, reporting the fraction of the whole. The database
    // has no quality-of-service setting to pass on.
    static void modifyAllRecordsWithProgress(CloudDatabase& database,
                                             const std::optional<QList<CloudRecord>>& recordsToSave,
                                             const std::function<void(double)>& onProgress);

private:
    static QList<CloudRecord> queryToTheEnd(CloudDatabase& database, const CloudQuery& query,
                                            const std::optional<QStringList>& desiredKeys, int pageSize);
};
