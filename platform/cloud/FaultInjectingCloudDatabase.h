#pragma once

#include "CloudDatabase.h"

#include <QHash>
#include <chrono>
#include <functional>
#include <mutex>

// A database for tests that passes every call to another one and injects faults on the way: errors for
// chosen records, failed query pages, an account that is off, and a delay before each call. It also
// records each call it received.
class FaultInjectingCloudDatabase : public CloudDatabase {
public:
    using Sleeper = std::function<void(std::chrono::milliseconds)>;

    struct Operation {
        QString name;    // "fetch", "fetchMatching", "query", "modify"
        int recordCount; // IDs fetched, names asked for, records matched, or records saved plus deleted
    };

    // `sleeper` waits out the delay; by default the calling thread sleeps.
    explicit FaultInjectingCloudDatabase(CloudDatabase& inner, Sleeper sleeper = {});

    // `recordID` fails with `error` wherever it appears: fetch results, query matches, saves and deletes.
    void failRecord(const CloudRecordID& recordID, const CloudError& error);
    // `recordID` fails with `error` only where it is saved.
    void failSave(const CloudRecordID& recordID, const CloudError& error);
    void clearRecordFailures();
    // The `callNumber`-th query call from now on (1 = the next) throws `error`.
    void failQueryPage(int callNumber, const CloudError& error);
    // While off, every call throws notAuthenticated.
    void setAccountAvailable(bool available);
    // Waited before every call.
    void setDelay(std::chrono::milliseconds delay);
    // Runs before every batch fetch, fetchMatching, query and modify, on the calling thread, with the call's
    // name; what it throws fails the call as a whole. Tests change records between two calls with it.
    void setBeforeCall(std::function<void(const QString& name)> hook);

    QList<Operation> operations() const;
    void clearOperations();

    CloudRecord fetch(const CloudRecordID& recordID) override;
    QList<CloudRecordResult> fetch(const QList<CloudRecordID>& recordIDs,
                                   const std::optional<QStringList>& desiredKeys = std::nullopt,
                                   const CloudAssetDelivery& assets = {}) override;
    QList<CloudRecordResult> fetchMatching(const CloudQuery& query, const QStringList& recordNames,
                                           const std::optional<QStringList>& desiredKeys = std::nullopt,
                                           const CloudAssetDelivery& assets = {}) override;
    CloudQueryPage query(const CloudQuery& query,
                         const std::optional<QStringList>& desiredKeys = std::nullopt, int resultsLimit = 0,
                         const CloudAssetDelivery& assets = {}) override;
    CloudQueryPage query(const CloudQueryCursor& cursor,
                         const std::optional<QStringList>& desiredKeys = std::nullopt, int resultsLimit = 0,
                         const CloudAssetDelivery& assets = {}) override;
    CloudRecord save(const CloudRecord& record) override;
    CloudRecordID deleteRecord(const CloudRecordID& recordID) override;
    QStringList recordTypes() override;
    CloudModifyResult modify(const QList<CloudRecord>& saves, const QList<CloudRecordID>& deletes,
                             CloudSavePolicy policy = CloudSavePolicy::ifServerRecordUnchanged,
                             bool atomically = true, const CloudModifyCallbacks& callbacks = {},
                             CloudSaveResults results = CloudSaveResults::storedRecords) override;
    // Passed on as they are: no fault is injected into them, and they are not recorded.
    void beginBulkWrites() override;
    void endBulkWrites() override;
    QStringList inStorageOrder(const QString& recordType, const QStringList& names) override;
    void deliverAssets(QList<CloudRecordResult>& results, const CloudAssetDelivery& assets) override;

private:
    // Waits, runs the hook, then throws when the account is off.
    void enter(const QString& name);
    // Counts a query call; throws the error set for it.
    void countQueryCall();
    CloudQueryPage filterPage(CloudQueryPage page);
    // Replaces the results of the records set to fail with their errors.
    void injectErrors(QList<CloudRecordResult>& results) const;
    std::optional<CloudError> injectedError(const CloudRecordID& recordID) const;
    std::optional<CloudError> injectedSaveError(const CloudRecordID& recordID) const;
    void record(const QString& name, qsizetype count);

    CloudDatabase& inner_;
    Sleeper sleeper_;
    mutable std::mutex mutex_;
    QHash<CloudRecordID, CloudError> recordErrors_;
    QHash<CloudRecordID, CloudError> saveErrors_;
    std::function<void(const QString&)> beforeCall_;
    QHash<int, CloudError> pageErrors_; // by query call number
    int queryCalls_ = 0;
    bool accountAvailable_ = true;
    std::chrono::milliseconds delay_{0};
    QList<Operation> operations_;
};
