#include "CloudDatabase.h"

CloudRecord CloudDatabase::fetchOne(const CloudRecordID& recordID)
{
    const CloudRecordResult result = fetch(QList<CloudRecordID>{recordID}).first();
    if (const auto* error = std::get_if<CloudError>(&result.result)) {
        throw *error;
    }
    return std::get<CloudRecord>(result.result);
}

CloudQueryPages CloudDatabase::queryPages(const CloudQueryCursor& cursor, int count,
                                          const std::optional<QStringList>& desiredKeys, int resultsLimit,
                                          const CloudAssetDelivery& assets)
{
    CloudQueryPages read;
    std::optional<CloudQueryCursor> next = cursor;
    while (next && read.pages.size() < count) {
        try {
            read.pages.append(query(*next, desiredKeys, resultsLimit, assets));
        } catch (...) {
            read.failure = std::current_exception();
            break;
        }
        next = read.pages.constLast().cursor;
    }
    return read;
}

QStringList CloudDatabase::inStorageOrder(const QString&, const QStringList& names)
{
    return names;
}

QStringList CloudDatabase::recordNames(const QString& recordType)
{
    QStringList names;
    CloudQueryPage page = query(CloudQuery{recordType, CloudPredicate::alwaysTrue(), {}}, QStringList{});
    for (;;) {
        for (const CloudRecordResult& match : std::as_const(page.matchResults)) {
            if (const auto* error = std::get_if<CloudError>(&match.result)) {
                throw *error;
            }
            names.append(match.recordID.recordName);
        }
        if (!page.cursor) {
            return names;
        }
        page = query(*page.cursor, QStringList{});
    }
}

void CloudDatabase::visitRecordNames(const QString& recordType,
                                     const std::function<void(QUtf8StringView)>& visit)
{
    for (const QString& name : recordNames(recordType)) {
        visit(name.toUtf8());
    }
}

CloudRecord CloudDatabase::saveOne(const CloudRecord& record)
{
    const CloudModifyResult result = modify({record}, {});
    const CloudRecordResult& saved = result.saveResults.first();
    if (const auto* error = std::get_if<CloudError>(&saved.result)) {
        throw *error;
    }
    return std::get<CloudRecord>(saved.result);
}

CloudRecordID CloudDatabase::deleteOne(const CloudRecordID& recordID)
{
    const CloudModifyResult result = modify({}, {recordID});
    if (const std::optional<CloudError>& error = result.deleteResults.first().error) {
        throw *error;
    }
    return recordID;
}

CloudRecord CloudDatabase::changedKeysResult(const CloudRecord& sent, const CloudRecord& stored)
{
    CloudRecord result(stored.recordType(), stored.recordID());
    result.setSystemFields(stored.systemFields());
    for (const QString& key : sent.changedKeys()) {
        if (std::optional<CloudValue> value = sent.value(key)) {
            result.addStoredValue(key, std::move(*value));
        }
    }
    return result;
}

CloudError CloudDatabase::partialFailure(const QHash<CloudRecordID, CloudError>& errors, qsizetype total)
{
    CloudError partial(CloudError::Code::partialFailure,
                       QStringLiteral("%1 of %2 records failed").arg(errors.size()).arg(total));
    partial.setPartialErrors(errors);
    return partial;
}

void CloudDatabase::report(const CloudModifyResult& result, const CloudModifyCallbacks& callbacks)
{
    for (const CloudRecordResult& saved : result.saveResults) {
        if (callbacks.perRecordProgress) {
            callbacks.perRecordProgress(saved.recordID, 1.0);
        }
        if (callbacks.perRecordSave) {
            callbacks.perRecordSave(saved);
        }
    }
    for (const CloudDeleteResult& deleted : result.deleteResults) {
        if (callbacks.perRecordDelete) {
            callbacks.perRecordDelete(deleted);
        }
    }
}
