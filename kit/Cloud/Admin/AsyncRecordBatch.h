#pragma once

#include "CloudAsyncDatabase.h"

#include <functional>
#include <qcoro/qcorotask.h>

// RecordBatch's paging for code that must not block its thread: one awaited page at a time.
class AsyncRecordBatch {
public:
    AsyncRecordBatch() = delete;

    // Hands every matching record to `onRecord` as its page arrives, keeping none. A record that fails
    // to arrive is printed and skipped; a page that fails throws its error.
    static QCoro::Task<> processAllRecords(CloudAsyncDatabase& database, const QString& recordType,
                                           const std::optional<CloudPredicate>& filter,
                                           const std::optional<QStringList>& desiredKeys,
                                           std::optional<int> resultsLimit,
                                           const std::function<void(const CloudRecord&)>& onRecord);
    // One page: the query's first when there is no cursor, else the cursor's.
    static QCoro::Task<CloudQueryPage> page(CloudAsyncDatabase& database, const CloudQuery& query,
                                            const std::optional<CloudQueryCursor>& cursor,
                                            const std::optional<QStringList>& desiredKeys, int resultsLimit);
};
