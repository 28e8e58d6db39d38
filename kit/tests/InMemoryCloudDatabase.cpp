#include "InMemoryCloudDatabase.h"

#include <QUuid>
#include <algorithm>

namespace {

const QDateTime epoch(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);

std::optional<CloudValue> keyValue(const CloudRecord& record, const QString& key)
{
    if (key == QStringLiteral("creationDate")) {
        return record.creationDate() ? std::optional<CloudValue>(*record.creationDate()) : std::nullopt;
    }
    if (key == QStringLiteral("modificationDate")) {
        return record.modificationDate() ? std::optional<CloudValue>(*record.modificationDate())
                                         : std::nullopt;
    }
    return record.value(key);
}

// -1, 0 or 1 for two values of one ordered kind; nothing for others.
std::optional<int> compareValues(const CloudValue& a, const CloudValue& b)
{
    return std::visit(
        [](const auto& left, const auto& right) -> std::optional<int> {
            using L = std::decay_t<decltype(left)>;
            using R = std::decay_t<decltype(right)>;
            if constexpr (std::is_same_v<L, R> &&
                          (std::is_same_v<L, QString> || std::is_same_v<L, qint64> ||
                           std::is_same_v<L, double> || std::is_same_v<L, QDateTime>)) {
                return left < right ? -1 : (right < left ? 1 : 0);
            } else {
                return std::nullopt;
            }
        },
        a, b);
}

bool matches(const CloudRecord& record, const CloudPredicate& predicate)
{
    using Kind = CloudPredicate::Kind;
    using Op = CloudPredicate::Operator;
    switch (predicate.kind()) {
    case Kind::truePredicate:
        return true;
    case Kind::conjunction:
        return std::all_of(predicate.subpredicates().cbegin(), predicate.subpredicates().cend(),
                           [&](const CloudPredicate& sub) { return matches(record, sub); });
    case Kind::comparison: {
        const std::optional<CloudValue> stored = keyValue(record, predicate.key());
        if (!stored) {
            return false;
        }
        if (predicate.op() == Op::equal || predicate.op() == Op::notEqual) {
            return (*stored == predicate.value()) == (predicate.op() == Op::equal);
        }
        const std::optional<int> order = compareValues(*stored, predicate.value());
        if (!order) {
            return false;
        }
        switch (predicate.op()) {
        case Op::less:
            return *order < 0;
        case Op::lessOrEqual:
            return *order <= 0;
        case Op::greater:
            return *order > 0;
        case Op::greaterOrEqual:
            return *order >= 0;
        default:
            return false;
        }
    }
    default:
        throw CloudError(CloudError::Code::invalidArguments,
                         QStringLiteral("The test database does not answer %1").arg(predicate.description()));
    }
}

CloudRecord withKeys(const CloudRecord& record, const std::optional<QStringList>& desiredKeys)
{
    CloudRecord copy = record.copy();
    if (desiredKeys) {
        for (const QString& key : copy.allKeys()) {
            if (!desiredKeys->contains(key)) {
                copy.setValue(key, std::nullopt);
            }
        }
        copy.clearChangedKeys();
    }
    return copy;
}

int clampLimit(int resultsLimit)
{
    return resultsLimit <= 0 ? CloudDatabase::maximumResults
                             : std::min(resultsLimit, CloudDatabase::maximumResults);
}

} // namespace

InMemoryCloudDatabase::InMemoryCloudDatabase() : tag_(QUuid::createUuid().toString(QUuid::Id128)) {}

CloudRecord InMemoryCloudDatabase::stamp(const CloudRecord& record)
{
    CloudRecord stored = record.copy();
    CloudRecord::SystemFields fields = stored.systemFields();
    ++clock_;
    const QDateTime now = epoch.addSecs(clock_);
    if (!records_.contains(record.recordID())) {
        fields.creationDate = now;
        fields.creatorUserRecordID = CloudRecordID{QStringLiteral("_tester")};
        order_.append(record.recordID());
    }
    fields.modificationDate = now;
    fields.recordChangeTag = QString::number(clock_);
    fields.lastModifiedUserRecordID = CloudRecordID{QStringLiteral("_tester")};
    stored.setSystemFields(fields);
    stored.clearChangedKeys();
    records_.insert(stored.recordID(), stored);
    return stored.copy();
}

void InMemoryCloudDatabase::insert(const QList<CloudRecord>& records)
{
    for (const CloudRecord& record : records) {
        stamp(record);
    }
}

std::optional<CloudRecord> InMemoryCloudDatabase::stored(const CloudRecordID& id) const
{
    const auto it = records_.constFind(id);
    return it == records_.constEnd() ? std::nullopt : std::optional<CloudRecord>(it->copy());
}

int InMemoryCloudDatabase::countCalls(Operation::Kind kind) const
{
    return int(std::count_if(operations_.cbegin(), operations_.cend(),
                             [&](const Operation& operation) { return operation.kind == kind; }));
}

CloudRecord InMemoryCloudDatabase::fetch(const CloudRecordID& recordID)
{
    const CloudRecordResult result = fetch(QList<CloudRecordID>{recordID}).first();
    if (const CloudError* error = std::get_if<CloudError>(&result.result)) {
        throw *error;
    }
    return std::get<CloudRecord>(result.result);
}

QList<CloudRecordResult>
InMemoryCloudDatabase::fetch(const QList<CloudRecordID>& recordIDs,
                             const std::optional<QStringList>& desiredKeys,
                             const CloudAssetDelivery& /*assets: records are kept as saved*/)
{
    QList<CloudRecordResult> results;
    for (const CloudRecordID& id : recordIDs) {
        if (failingRecords_.contains(id)) {
            results.append({id, *failingRecords_.constFind(id)});
        } else if (const auto it = records_.constFind(id); it != records_.constEnd()) {
            results.append({id, withKeys(*it, desiredKeys)});
        } else {
            results.append(
                {id, CloudError(CloudError::Code::unknownItem, QStringLiteral("Record not found"))});
        }
    }
    if (reverseFetchResults_) {
        std::reverse(results.begin(), results.end());
    }
    operations_.append({Operation::Kind::fetch, recordIDs.size(), 0, results.size(), 0, 0});
    return results;
}

QList<CloudRecordResult>
InMemoryCloudDatabase::fetchMatching(const CloudQuery& query, const QStringList& recordNames,
                                     const std::optional<QStringList>& desiredKeys,
                                     const CloudAssetDelivery& /*assets: records are kept as saved*/)
{
    QList<CloudRecordResult> results;
    const QSet<QString> named(recordNames.cbegin(), recordNames.cend());
    for (const QString& name : named) {
        const CloudRecordID id{name};
        const auto it = records_.constFind(id);
        if (it == records_.constEnd() || it->recordType() != query.recordType ||
            !matches(*it, query.predicate)) {
            continue;
        }
        if (failingRecords_.contains(id)) {
            results.append({id, *failingRecords_.constFind(id)});
        } else {
            results.append({id, withKeys(*it, desiredKeys)});
        }
    }
    operations_.append({Operation::Kind::fetch, recordNames.size(), 0, results.size(), 0, 0});
    return results;
}

CloudQueryPage InMemoryCloudDatabase::query(const CloudQuery& query,
                                            const std::optional<QStringList>& desiredKeys, int resultsLimit,
                                            const CloudAssetDelivery& /*assets: records are kept as saved*/)
{
    Walk walk;
    for (const CloudRecordID& id : order_) {
        const CloudRecord& record = *records_.constFind(id);
        if ((queriesIgnoreRecordType_ || record.recordType() == query.recordType) &&
            matches(record, query.predicate)) {
            walk.matches.append(id);
        }
    }
    std::stable_sort(
        walk.matches.begin(), walk.matches.end(), [&](const CloudRecordID& a, const CloudRecordID& b) {
            for (const CloudSortDescriptor& sort : query.sortDescriptors) {
                const auto left = keyValue(*records_.constFind(a), sort.key);
                const auto right = keyValue(*records_.constFind(b), sort.key);
                const std::optional<int> order = left && right ? compareValues(*left, *right) : std::nullopt;
                if (order && *order != 0) {
                    return sort.ascending ? *order < 0 : *order > 0;
                }
            }
            return false;
        });
    const qint64 walkID = nextWalk_++;
    walks_.insert(walkID, walk);
    return page(walkID, desiredKeys, resultsLimit);
}

CloudQueryPage InMemoryCloudDatabase::query(const CloudQueryCursor& cursor,
                                            const std::optional<QStringList>& desiredKeys, int resultsLimit,
                                            const CloudAssetDelivery& /*assets: records are kept as saved*/)
{
    const QList<QByteArray> parts = cursor.data.split(':');
    bool known = false;
    const qint64 walkID = parts.size() == 2 && parts[0] == tag_.toLatin1() ? parts[1].toLongLong(&known) : 0;
    if (!known || !walks_.contains(walkID)) {
        throw CloudError(CloudError::Code::invalidArguments,
                         QStringLiteral("The cursor is not one of this database"));
    }
    return page(walkID, desiredKeys, resultsLimit);
}

CloudQueryPage InMemoryCloudDatabase::page(qint64 walkID, const std::optional<QStringList>& desiredKeys,
                                           int resultsLimit)
{
    const int callIndex = countCalls(Operation::Kind::query);
    Walk& walk = walks_[walkID];
    Operation operation{Operation::Kind::query, 0, resultsLimit, 0, 0, 0};
    if (failingQuery_.contains(callIndex)) {
        operations_.append(operation);
        throw *failingQuery_.constFind(callIndex);
    }
    CloudQueryPage page;
    const qsizetype end = std::min(walk.matches.size(), walk.next + clampLimit(resultsLimit));
    for (; walk.next < end; ++walk.next) {
        const CloudRecordID& id = walk.matches[walk.next];
        if (failingRecords_.contains(id)) {
            page.matchResults.append({id, *failingRecords_.constFind(id)});
        } else if (const auto it = records_.constFind(id); it != records_.constEnd()) {
            page.matchResults.append({id, withKeys(*it, desiredKeys)});
        }
    }
    if (walk.next < walk.matches.size()) {
        page.cursor = CloudQueryCursor{tag_.toLatin1() + ':' + QByteArray::number(walkID)};
    } else {
        walks_.remove(walkID);
    }
    operation.resultCount = page.matchResults.size();
    operations_.append(operation);
    return page;
}

CloudRecord InMemoryCloudDatabase::save(const CloudRecord& record)
{
    const CloudModifyResult result = modify({record}, {});
    if (result.error) {
        const auto own = result.error->partialErrors().constFind(record.recordID());
        throw own == result.error->partialErrors().constEnd() ? *result.error : *own;
    }
    return std::get<CloudRecord>(result.saveResults.first().result);
}

CloudRecordID InMemoryCloudDatabase::deleteRecord(const CloudRecordID& recordID)
{
    const CloudModifyResult result = modify({}, {recordID});
    if (result.error) {
        const auto own = result.error->partialErrors().constFind(recordID);
        throw own == result.error->partialErrors().constEnd() ? *result.error : *own;
    }
    return recordID;
}

CloudModifyResult InMemoryCloudDatabase::modify(const QList<CloudRecord>& saves,
                                                const QList<CloudRecordID>& deletes, CloudSavePolicy policy,
                                                bool atomically, const CloudModifyCallbacks& callbacks,
                                                CloudSaveResults results)
{
    const int callIndex = countCalls(Operation::Kind::modify);
    operations_.append({Operation::Kind::modify, 0, 0, 0, saves.size(), deletes.size()});
    CloudModifyResult result;
    if (failingModify_.contains(callIndex)) {
        result.error = *failingModify_.constFind(callIndex);
        return result;
    }

    // Checks every record first, so that an atomic batch writes all or nothing.
    QHash<CloudRecordID, CloudError> errors;
    for (const CloudRecord& record : saves) {
        const auto it = records_.constFind(record.recordID());
        if (policy == CloudSavePolicy::ifServerRecordUnchanged && it != records_.constEnd() &&
            it->recordChangeTag() != record.recordChangeTag()) {
            errors.insert(record.recordID(), CloudError(CloudError::Code::serverRecordChanged));
        }
    }
    for (const CloudRecordID& id : deletes) {
        if (!records_.contains(id)) {
            errors.insert(id, CloudError(CloudError::Code::unknownItem));
        }
    }
    const bool refuseAll = atomically && !errors.isEmpty();
    for (const CloudRecord& record : saves) {
        if (callbacks.perRecordProgress) {
            callbacks.perRecordProgress(record.recordID(), 0.5);
            callbacks.perRecordProgress(record.recordID(), 1.0);
        }
        CloudRecordResult saved{record.recordID(), CloudError(CloudError::Code::batchRequestFailed)};
        if (errors.contains(record.recordID())) {
            saved.result = *errors.constFind(record.recordID());
        } else if (!refuseAll) {
            CloudRecord merged = record;
            if (policy == CloudSavePolicy::changedKeys && records_.contains(record.recordID())) {
                merged = records_.constFind(record.recordID())->copy();
                for (const QString& key : record.changedKeys()) {
                    merged.setValue(key, record.value(key));
                }
            }
            const CloudRecord stored = stamp(merged);
            saved.result =
                results == CloudSaveResults::changedKeys ? changedKeysResult(record, stored) : stored;
        }
        result.saveResults.append(saved);
        if (callbacks.perRecordSave) {
            callbacks.perRecordSave(saved);
        }
    }
    for (const CloudRecordID& id : deletes) {
        CloudDeleteResult deleted{id, CloudError(CloudError::Code::batchRequestFailed)};
        if (errors.contains(id)) {
            deleted.error = *errors.constFind(id);
        } else if (!refuseAll) {
            records_.remove(id);
            order_.removeOne(id);
            deleted.error.reset();
        }
        result.deleteResults.append(deleted);
        if (callbacks.perRecordDelete) {
            callbacks.perRecordDelete(deleted);
        }
    }
    if (!errors.isEmpty()) {
        CloudError partial(CloudError::Code::partialFailure);
        partial.setPartialErrors(errors);
        result.error = partial;
    }
    return result;
}
