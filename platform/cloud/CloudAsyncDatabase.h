#pragma once

#include "CloudDatabase.h"

#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <variant>

// The calls of a CloudDatabase as QCoro tasks for the applications. Each call runs the synchronous one
// on a worker thread and resumes on the thread that awaited it; a failure is rethrown there as CloudError.
// Progress and per-record callbacks of modify arrive on the awaiting thread, before the task resumes.
// The database must outlive this object; destroying it waits for calls still running.
class CloudAsyncDatabase {
public:
    explicit CloudAsyncDatabase(CloudDatabase& database);
    ~CloudAsyncDatabase();

    CloudDatabase& database() const { return database_; }

    QCoro::Task<CloudRecord> fetch(CloudRecordID recordID);
    QCoro::Task<QList<CloudRecordResult>> fetch(QList<CloudRecordID> recordIDs,
                                                std::optional<QStringList> desiredKeys = std::nullopt,
                                                CloudAssetDelivery assets = {});
    // What fetchKept read: the records kept, in the order asked, and the index after the last name read.
    struct KeptRecords {
        QList<CloudRecord> records;
        qsizetype end = 0;
    };
    // The records of `recordNames` (in the default zone) from `from` on, read `batchSize` names at a time
    // in one worker call: one batch, then more while fewer than `wanted` are kept and names are left.
    // A record is kept where it is of `matching`'s type and its predicate holds, which the database checks
    // and reads only those (CloudDatabase::fetchMatching), and then `keeps` holds for it on the worker,
    // for what the predicate cannot say: the others are dropped there instead of by the awaiting thread.
    QCoro::Task<KeptRecords> fetchKept(QStringList recordNames, qsizetype from, qsizetype batchSize,
                                       qsizetype wanted, CloudQuery matching,
                                       std::function<bool(const CloudRecord&)> keeps);
    QCoro::Task<CloudQueryPage> query(CloudQuery query, std::optional<QStringList> desiredKeys = std::nullopt,
                                      int resultsLimit = 0, CloudAssetDelivery assets = {});
    QCoro::Task<CloudQueryPage> query(CloudQueryCursor cursor,
                                      std::optional<QStringList> desiredKeys = std::nullopt,
                                      int resultsLimit = 0, CloudAssetDelivery assets = {});
    // Up to `count` pages from `cursor` on, in one worker call (CloudDatabase::queryPages).
    QCoro::Task<CloudQueryPages> queryPages(CloudQueryCursor cursor, int count,
                                            std::optional<QStringList> desiredKeys = std::nullopt,
                                            int resultsLimit = 0, CloudAssetDelivery assets = {});
    // The copies a deferred delivery left out, made on a worker.
    QCoro::Task<QList<CloudRecordResult>> deliverAssets(QList<CloudRecordResult> results,
                                                        CloudAssetDelivery assets);
    // A query's pages one after another in a single worker task, for a caller that would otherwise await
    // each in turn: `visit` runs on the worker with each page and says whether the next is wanted; a page
    // without a cursor is the last.
    QCoro::Task<> visitQueryPages(std::variant<CloudQuery, CloudQueryCursor> from, int resultsLimit,
                                  std::function<bool(const CloudQueryPage&)> visit);
    QCoro::Task<QStringList> recordTypes();
    QCoro::Task<QStringList> recordNames(QString recordType);
    // `visit` runs on the worker, while the awaiting coroutine waits.
    QCoro::Task<> visitRecordNames(QString recordType, std::function<void(QUtf8StringView)> visit);
    QCoro::Task<CloudRecord> save(CloudRecord record);
    QCoro::Task<CloudRecordID> deleteRecord(CloudRecordID recordID);
    QCoro::Task<CloudModifyResult> modify(QList<CloudRecord> saves, QList<CloudRecordID> deletes,
                                          CloudSavePolicy policy = CloudSavePolicy::ifServerRecordUnchanged,
                                          bool atomically = true, CloudModifyCallbacks callbacks = {},
                                          CloudSaveResults results = CloudSaveResults::storedRecords);
    QCoro::Task<> beginBulkWrites();
    QCoro::Task<> endBulkWrites();
    QCoro::Task<QStringList> inStorageOrder(QString recordType, QStringList names);
    // A caller's own work over the database on these workers, so that destroying this object waits for it
    // as for the calls above, before the database goes.
    template <typename Work> auto runBeside(Work work) { return QtConcurrent::run(&pool_, std::move(work)); }

private:
    struct Done {};
    template <typename T, typename Work> QCoro::Task<T> run(Work work, std::shared_ptr<QObject> context = {});

    CloudDatabase& database_;
    QThreadPool pool_;
};
