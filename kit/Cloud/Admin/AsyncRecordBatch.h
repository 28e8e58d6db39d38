#pragma once

#include "CancellationToken.h"
#include "CloudAsyncDatabase.h"

#include <functional>
#include <qcoro/qcorotask.h>

// RecordBatch's paging for code that must not block its thread: one awaited page at a time.
class AsyncRecordBatch {
public:
    AsyncRecordBatch() = delete;

    // Hands every matching record to `onRecord` as its page arrives, keeping none. A record that fails
    // to arrive is printed and skipped; a page that fails throws its error. Returns how many failed.
    static QCoro::Task<qsizetype> processAllRecords(CloudAsyncDatabase& database, const QString& recordType,
                                                    const std::optional<CloudPredicate>& filter,
                                                    const std::optional<QStringList>& desiredKeys,
                                                    std::optional<int> resultsLimit,
                                                    const std::function<void(const CloudRecord&)>& onRecord,
                                                    const CancellationToken* token = nullptr);
    // The same over a query with its sort order; `token` is checked before every page.
    static QCoro::Task<qsizetype> processAll(CloudAsyncDatabase& database, const CloudQuery& query,
                                             const std::optional<QStringList>& desiredKeys,
                                             std::optional<int> resultsLimit,
                                             const std::function<void(const CloudRecord&)>& onRecord,
                                             const CancellationToken* token = nullptr);
    // One page: the query's first when there is no cursor, else the cursor's.
    static QCoro::Task<CloudQueryPage> page(CloudAsyncDatabase& database, const CloudQuery& query,
                                            const std::optional<CloudQueryCursor>& cursor,
                                            const std::optional<QStringList>& desiredKeys, int resultsLimit);
};
