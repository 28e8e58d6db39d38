#include "CloudAsyncDatabase.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <qcoro/qcorofuture.h>

namespace {

// SQLite waits for other processes' writes, so a few threads are enough.
constexpr int workerThreads = 4;

// Runs a callback on the thread of `context`, which lives on the awaiting thread.
template <typename... Args>
std::function<void(Args...)> onThreadOf(const std::shared_ptr<QObject>& context,
                                        std::function<void(Args...)> callback)
{
    if (!callback) {
        return {};
    }
    QPointer<QObject> target = context.get();
    return [target, callback](Args... args) {
        QMetaObject::invokeMethod(
            target.data(), [callback, args...] { callback(args...); }, Qt::QueuedConnection);
    };
}

template <typename T> using Outcome = std::variant<std::monostate, T, CloudError>;

// The result of a worker, or its error rethrown, on the awaiting thread. `context` receives the
// callbacks relayed to this thread and must outlive them.
template <typename T> QCoro::Task<T> resultOf(QFuture<Outcome<T>> future, std::shared_ptr<QObject> context)
{
    const Outcome<T> outcome = co_await future;
    context.reset(); // the relayed callbacks have run: they were posted before the future finished
    if (const auto* error = std::get_if<CloudError>(&outcome)) {
        throw *error;
    }
    co_return std::get<T>(outcome);
}

template <typename T> QCoro::Task<> ended(QCoro::Task<T> task)
{
    co_await std::move(task);
}

} // namespace

CloudAsyncDatabase::CloudAsyncDatabase(CloudDatabase& database) : database_(database)
{
    pool_.setMaxThreadCount(workerThreads);
}

CloudAsyncDatabase::~CloudAsyncDatabase()
{
    pool_.waitForDone();
}

// Not a coroutine itself: the work is handed to the pool before anything is awaited.
template <typename T, typename Work>
QCoro::Task<T> CloudAsyncDatabase::run(Work work, std::shared_ptr<QObject> context)
{
    return resultOf<T>(QtConcurrent::run(&pool_,
                                         [work = std::move(work)]() mutable -> Outcome<T> {
                                             // No exception may cross to the awaiting thread uncaught.
                                             try {
                                                 return Outcome<T>(std::in_place_index<1>, work());
                                             } catch (const CloudError& error) {
                                                 return Outcome<T>(std::in_place_index<2>, error);
                                             } catch (const std::exception& error) {
                                                 return Outcome<T>(
                                                     std::in_place_index<2>,
                                                     CloudError(CloudError::Code::internalError,
                                                                QString::fromLocal8Bit(error.what())));
                                             }
                                         }),
                       std::move(context));
}

QCoro::Task<CloudRecord> CloudAsyncDatabase::fetch(CloudRecordID recordID)
{
    return run<CloudRecord>([this, recordID] { return database_.fetch(recordID); });
}

QCoro::Task<QList<CloudRecordResult>> CloudAsyncDatabase::fetch(QList<CloudRecordID> recordIDs,
                                                                std::optional<QStringList> desiredKeys,
                                                                CloudAssetDelivery assets)
{
    return run<QList<CloudRecordResult>>(
        [this, recordIDs, desiredKeys, assets] { return database_.fetch(recordIDs, desiredKeys, assets); });
}

QCoro::Task<CloudAsyncDatabase::KeptRecords>
CloudAsyncDatabase::fetchKept(QStringList recordNames, qsizetype from, qsizetype batchSize, qsizetype wanted,
                              CloudQuery matching, std::function<bool(const CloudRecord&)> keeps)
{
    return run<KeptRecords>([this, recordNames = std::move(recordNames), from, batchSize, wanted,
                             matching = std::move(matching), keeps = std::move(keeps)] {
        KeptRecords kept{{}, from};
        while (kept.end < recordNames.size() && (kept.end == from || kept.records.size() < wanted)) {
            const qsizetype end = std::min(kept.end + batchSize, recordNames.size());
            const QStringList batch = recordNames.mid(kept.end, end - kept.end);
            // The matches come in no order: they are put back in the order of the names.
            QHash<QString, CloudRecord> matches;
            for (CloudRecordResult& result : database_.fetchMatching(matching, batch)) {
                if (auto* record = std::get_if<CloudRecord>(&result.result)) {
                    matches.insert(result.recordID.recordName, std::move(*record));
                }
            }
            for (const QString& name : batch) {
                if (const auto found = matches.constFind(name); found != matches.cend() && keeps(*found)) {
                    kept.records.append(*found);
                }
            }
            kept.end = end;
        }
        return kept;
    });
}

QCoro::Task<CloudQueryPage> CloudAsyncDatabase::query(CloudQuery query,
                                                      std::optional<QStringList> desiredKeys,
                                                      int resultsLimit, CloudAssetDelivery assets)
{
    return run<CloudQueryPage>([this, query, desiredKeys, resultsLimit, assets] {
        return database_.query(query, desiredKeys, resultsLimit, assets);
    });
}

QCoro::Task<CloudQueryPage> CloudAsyncDatabase::query(CloudQueryCursor cursor,
                                                      std::optional<QStringList> desiredKeys,
                                                      int resultsLimit, CloudAssetDelivery assets)
{
    return run<CloudQueryPage>([this, cursor, desiredKeys, resultsLimit, assets] {
        return database_.query(cursor, desiredKeys, resultsLimit, assets);
    });
}

QCoro::Task<CloudQueryPages> CloudAsyncDatabase::queryPages(CloudQueryCursor cursor, int count,
                                                            std::optional<QStringList> desiredKeys,
                                                            int resultsLimit, CloudAssetDelivery assets)
{
    return run<CloudQueryPages>([this, cursor, count, desiredKeys, resultsLimit, assets] {
        return database_.queryPages(cursor, count, desiredKeys, resultsLimit, assets);
    });
}

QCoro::Task<QList<CloudRecordResult>> CloudAsyncDatabase::deliverAssets(QList<CloudRecordResult> results,
                                                                        CloudAssetDelivery assets)
{
    return run<QList<CloudRecordResult>>([this, results = std::move(results), assets]() mutable {
        database_.deliverAssets(results, assets);
        return std::move(results);
    });
}

// Not a coroutine: GCC 12 gives a lambda made inside one a copy of a parameter that shares its storage.
QCoro::Task<> CloudAsyncDatabase::visitQueryPages(std::variant<CloudQuery, CloudQueryCursor> from,
                                                  int resultsLimit,
                                                  std::function<bool(const CloudQueryPage&)> visit)
{
    return ended(run<Done>([this, from = std::move(from), resultsLimit, visit = std::move(visit)] {
        CloudQueryPage page =
            std::holds_alternative<CloudQuery>(from)
                ? database_.query(std::get<CloudQuery>(from), std::nullopt, resultsLimit)
                : database_.query(std::get<CloudQueryCursor>(from), std::nullopt, resultsLimit);
        while (visit(page) && page.cursor) {
            page = database_.query(*page.cursor, std::nullopt, resultsLimit);
        }
        return Done{};
    }));
}

QCoro::Task<QStringList> CloudAsyncDatabase::recordTypes()
{
    return run<QStringList>([this] { return database_.recordTypes(); });
}

QCoro::Task<QStringList> CloudAsyncDatabase::recordNames(QString recordType)
{
    return run<QStringList>([this, recordType] { return database_.recordNames(recordType); });
}

// Not a coroutine, for the reason visitQueryPages gives.
QCoro::Task<> CloudAsyncDatabase::visitRecordNames(QString recordType,
                                                   std::function<void(QUtf8StringView)> visit)
{
    return ended(run<Done>([this, recordType = std::move(recordType), visit = std::move(visit)] {
        database_.visitRecordNames(recordType, visit);
        return Done{};
    }));
}

QCoro::Task<CloudRecord> CloudAsyncDatabase::save(CloudRecord record)
{
    return run<CloudRecord>([this, record] { return database_.save(record); });
}

QCoro::Task<CloudRecordID> CloudAsyncDatabase::deleteRecord(CloudRecordID recordID)
{
    return run<CloudRecordID>([this, recordID] { return database_.deleteRecord(recordID); });
}

QCoro::Task<CloudModifyResult>
CloudAsyncDatabase::modify(QList<CloudRecord> saves, QList<CloudRecordID> deletes, CloudSavePolicy policy,
                           bool atomically, CloudModifyCallbacks callbacks, CloudSaveResults results)
{
    // Made here, so that it lives on the awaiting thread until the task resumes there.
    const auto context = std::make_shared<QObject>();
    CloudModifyCallbacks relayed;
    relayed.perRecordProgress = onThreadOf(context, callbacks.perRecordProgress);
    relayed.perRecordSave = onThreadOf(context, callbacks.perRecordSave);
    relayed.perRecordDelete = onThreadOf(context, callbacks.perRecordDelete);
    return run<CloudModifyResult>(
        [this, saves, deletes, policy, atomically, relayed, results] {
            return database_.modify(saves, deletes, policy, atomically, relayed, results);
        },
        context);
}

QCoro::Task<> CloudAsyncDatabase::beginBulkWrites()
{
    co_await run<Done>([this] {
        database_.beginBulkWrites();
        return Done{};
    });
}

QCoro::Task<> CloudAsyncDatabase::endBulkWrites()
{
    co_await run<Done>([this] {
        database_.endBulkWrites();
        return Done{};
    });
}

QCoro::Task<QStringList> CloudAsyncDatabase::inStorageOrder(QString recordType, QStringList names)
{
    return run<QStringList>(
        [this, recordType, names] { return database_.inStorageOrder(recordType, names); });
}
