#include "FaultInjectingCloudDatabase.h"

#include <thread>

FaultInjectingCloudDatabase::FaultInjectingCloudDatabase(CloudDatabase& inner, Sleeper sleeper)
    : inner_(inner), sleeper_(std::move(sleeper))
{
    if (!sleeper_) {
        sleeper_ = [](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); };
    }
}

void FaultInjectingCloudDatabase::failRecord(const CloudRecordID& recordID, const CloudError& error)
{
    const std::lock_guard lock(mutex_);
    recordErrors_.insert(recordID, error);
}

void FaultInjectingCloudDatabase::failSave(const CloudRecordID& recordID, const CloudError& error)
{
    const std::lock_guard lock(mutex_);
    saveErrors_.insert(recordID, error);
}

void FaultInjectingCloudDatabase::clearRecordFailures()
{
    const std::lock_guard lock(mutex_);
    recordErrors_.clear();
    saveErrors_.clear();
}

void FaultInjectingCloudDatabase::setBeforeCall(std::function<void(const QString& name)> hook)
{
    const std::lock_guard lock(mutex_);
    beforeCall_ = std::move(hook);
}

void FaultInjectingCloudDatabase::failQueryPage(int callNumber, const CloudError& error)
{
    const std::lock_guard lock(mutex_);
    pageErrors_.insert(queryCalls_ + callNumber, error);
}

void FaultInjectingCloudDatabase::setAccountAvailable(bool available)
{
    const std::lock_guard lock(mutex_);
    accountAvailable_ = available;
}

void FaultInjectingCloudDatabase::setDelay(std::chrono::milliseconds delay)
{
    const std::lock_guard lock(mutex_);
    delay_ = delay;
}

QList<FaultInjectingCloudDatabase::Operation> FaultInjectingCloudDatabase::operations() const
{
    const std::lock_guard lock(mutex_);
    return operations_;
}

void FaultInjectingCloudDatabase::clearOperations()
{
    const std::lock_guard lock(mutex_);
    operations_.clear();
}

void FaultInjectingCloudDatabase::enter(const QString& name)
{
    std::chrono::milliseconds delay;
    bool available = true;
    std::function<void(const QString&)> hook;
    {
        const std::lock_guard lock(mutex_);
        delay = delay_;
        available = accountAvailable_;
        hook = beforeCall_;
    }
    if (delay.count() > 0) {
        sleeper_(delay);
    }
    if (hook) {
        hook(name);
    }
    if (!available) {
        throw CloudError(CloudError::Code::notAuthenticated, QStringLiteral("No account is signed in"));
    }
}

std::optional<CloudError> FaultInjectingCloudDatabase::injectedError(const CloudRecordID& recordID) const
{
    const std::lock_guard lock(mutex_);
    const auto it = recordErrors_.constFind(recordID);
    if (it == recordErrors_.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<CloudError> FaultInjectingCloudDatabase::injectedSaveError(const CloudRecordID& recordID) const
{
    if (std::optional<CloudError> error = injectedError(recordID)) {
        return error;
    }
    const std::lock_guard lock(mutex_);
    const auto it = saveErrors_.constFind(recordID);
    return it == saveErrors_.constEnd() ? std::nullopt : std::optional<CloudError>(*it);
}

void FaultInjectingCloudDatabase::record(const QString& name, qsizetype count)
{
    const std::lock_guard lock(mutex_);
    operations_ << Operation{name, int(count)};
}

CloudRecord FaultInjectingCloudDatabase::fetch(const CloudRecordID& recordID)
{
    return fetchOne(recordID);
}

QList<CloudRecordResult> FaultInjectingCloudDatabase::fetch(const QList<CloudRecordID>& recordIDs,
                                                            const std::optional<QStringList>& desiredKeys,
                                                            const CloudAssetDelivery& assets)
{
    enter(QStringLiteral("fetch"));
    record(QStringLiteral("fetch"), recordIDs.size());
    QList<CloudRecordResult> results = inner_.fetch(recordIDs, desiredKeys, assets);
    injectErrors(results);
    return results;
}

QList<CloudRecordResult>
FaultInjectingCloudDatabase::fetchMatching(const CloudQuery& query, const QStringList& recordNames,
                                           const std::optional<QStringList>& desiredKeys,
                                           const CloudAssetDelivery& assets)
{
    enter(QStringLiteral("fetchMatching"));
    record(QStringLiteral("fetchMatching"), recordNames.size());
    QList<CloudRecordResult> results = inner_.fetchMatching(query, recordNames, desiredKeys, assets);
    injectErrors(results);
    return results;
}

void FaultInjectingCloudDatabase::injectErrors(QList<CloudRecordResult>& results) const
{
    for (CloudRecordResult& result : results) {
        if (const std::optional<CloudError> error = injectedError(result.recordID)) {
            result.result = *error;
        }
    }
}

CloudQueryPage FaultInjectingCloudDatabase::filterPage(CloudQueryPage page)
{
    injectErrors(page.matchResults);
    record(QStringLiteral("query"), page.matchResults.size());
    return page;
}

void FaultInjectingCloudDatabase::countQueryCall()
{
    std::optional<CloudError> error;
    {
        const std::lock_guard lock(mutex_);
        const auto it = pageErrors_.constFind(++queryCalls_);
        if (it != pageErrors_.constEnd()) {
            error = *it;
            pageErrors_.erase(it);
        }
    }
    if (error) {
        throw *error;
    }
}

CloudQueryPage FaultInjectingCloudDatabase::query(const CloudQuery& query,
                                                  const std::optional<QStringList>& desiredKeys,
                                                  int resultsLimit, const CloudAssetDelivery& assets)
{
    enter(QStringLiteral("query"));
    countQueryCall();
    return filterPage(inner_.query(query, desiredKeys, resultsLimit, assets));
}

CloudQueryPage FaultInjectingCloudDatabase::query(const CloudQueryCursor& cursor,
                                                  const std::optional<QStringList>& desiredKeys,
                                                  int resultsLimit, const CloudAssetDelivery& assets)
{
    enter(QStringLiteral("query"));
    countQueryCall();
    return filterPage(inner_.query(cursor, desiredKeys, resultsLimit, assets));
}

CloudRecord FaultInjectingCloudDatabase::save(const CloudRecord& record)
{
    return saveOne(record);
}

CloudRecordID FaultInjectingCloudDatabase::deleteRecord(const CloudRecordID& recordID)
{
    return deleteOne(recordID);
}

QStringList FaultInjectingCloudDatabase::recordTypes()
{
    enter(QStringLiteral("recordTypes"));
    return inner_.recordTypes();
}

void FaultInjectingCloudDatabase::beginBulkWrites()
{
    inner_.beginBulkWrites();
}

void FaultInjectingCloudDatabase::endBulkWrites()
{
    inner_.endBulkWrites();
}

QStringList FaultInjectingCloudDatabase::inStorageOrder(const QString& recordType, const QStringList& names)
{
    return inner_.inStorageOrder(recordType, names);
}

void FaultInjectingCloudDatabase::deliverAssets(QList<CloudRecordResult>& results,
                                                const CloudAssetDelivery& assets)
{
    inner_.deliverAssets(results, assets);
}

CloudModifyResult FaultInjectingCloudDatabase::modify(const QList<CloudRecord>& saves,
                                                      const QList<CloudRecordID>& deletes,
                                                      CloudSavePolicy policy, bool atomically,
                                                      const CloudModifyCallbacks& callbacks,
                                                      CloudSaveResults results)
{
    enter(QStringLiteral("modify"));
    record(QStringLiteral("modify"), saves.size() + deletes.size());
    QList<std::optional<CloudError>> saveFaults;
    QList<std::optional<CloudError>> deleteFaults;
    QList<CloudRecord> passedSaves;
    QList<CloudRecordID> passedDeletes;
    std::optional<CloudError> firstFault;
    for (const CloudRecord& one : saves) {
        saveFaults << injectedSaveError(one.recordID());
        if (!saveFaults.last()) {
            passedSaves << one;
        } else if (!firstFault) {
            firstFault = saveFaults.last();
        }
    }
    for (const CloudRecordID& one : deletes) {
        deleteFaults << injectedError(one);
        if (!deleteFaults.last()) {
            passedDeletes << one;
        } else if (!firstFault) {
            firstFault = deleteFaults.last();
        }
    }
    if (!firstFault) {
        return inner_.modify(saves, deletes, policy, atomically, callbacks, results);
    }

    // An atomic batch with an injected fault sends nothing; otherwise the rest goes through.
    std::optional<CloudModifyResult> passed;
    if (!atomically) {
        passed = inner_.modify(passedSaves, passedDeletes, policy, false, {}, results);
    }
    const CloudError batchFailed(CloudError::Code::batchRequestFailed,
                                 QStringLiteral("The batch was not saved because another record failed"));
    QHash<CloudRecordID, CloudError> partialErrors;
    CloudModifyResult result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < saves.size(); ++i) {
        if (saveFaults[i]) {
            result.saveResults << CloudRecordResult{saves[i].recordID(), *saveFaults[i]};
        } else if (passed) {
            result.saveResults << passed->saveResults[next++];
        } else {
            result.saveResults << CloudRecordResult{saves[i].recordID(), batchFailed};
        }
        if (const auto* error = std::get_if<CloudError>(&result.saveResults.last().result)) {
            partialErrors.insert(saves[i].recordID(), *error);
        }
    }
    next = 0;
    for (qsizetype i = 0; i < deletes.size(); ++i) {
        if (deleteFaults[i]) {
            result.deleteResults << CloudDeleteResult{deletes[i], deleteFaults[i]};
        } else if (passed) {
            result.deleteResults << passed->deleteResults[next++];
        } else {
            result.deleteResults << CloudDeleteResult{deletes[i], batchFailed};
        }
        if (const std::optional<CloudError>& error = result.deleteResults.last().error) {
            partialErrors.insert(deletes[i], *error);
        }
    }
    if (atomically) {
        result.error = firstFault;
    } else {
        result.error = partialFailure(partialErrors, saves.size() + deletes.size());
    }
    report(result, callbacks);
    return result;
}
