#include "VistrelScoreWriter.h"

#include "CloudAssetStore.h"
#include "CloudKitManager.h"
#include "StandardOutput.h"
#include "VistrelRecord.h"
#include <QFile>
#include <algorithm>
#include <exception>
#include <optional>

namespace {

// The copies of a record's assets that the database made for this writer, which needs none of them.
void removeAssetCopies(const CloudRecord& record)
{
    // Looked up only for a record that holds assets: the look-up checks the folder on disk, and a record
    // fetched for its score holds none.
    std::optional<QString> temporary;
    const auto remove = [&](const CloudAsset& asset) {
        if (!temporary) {
            temporary = CloudAssetStore::temporaryFolder() + QLatin1Char('/');
        }
        if (asset.localPath().startsWith(*temporary)) {
            QFile::remove(asset.localPath());
        }
    };
    for (const QString& key : record.allKeys()) {
        const CloudValue value = *record.value(key);
        if (const auto* asset = std::get_if<CloudAsset>(&value)) {
            remove(*asset);
        } else if (const auto* assets = std::get_if<QList<CloudAsset>>(&value)) {
            std::for_each(assets->cbegin(), assets->cend(), remove);
        }
    }
}

} // namespace

QCoro::Task<ScoreWriteCounts> VistrelScoreWriter::writeAll(CloudAsyncDatabase& database, const Scores& scores,
                                                           const Progress& onProgress, const Batch& batch,
                                                           const CancellationToken* token)
{
    const Scores map = scores;
    const Progress report = onProgress;
    const Batch write = batch;
    QStringList ids = map.keys();
    const qsizetype count = ids.size();
    ScoreWriteCounts counts;
    const qsizetype batches = (count + batchSize - 1) / batchSize;
    co_await database.beginBulkWrites();
    std::exception_ptr failure;
    try {
        // Neighbouring records share pages, which a batch's commit then writes once instead of once each.
        if (batches > 1) {
            auto ordering = database.inStorageOrder(VistrelRecord::recordType(), ids);
            ids = co_await ordering;
        }
        for (qsizetype start = 0; start < count; start += batchSize) {
            CancellationToken::check(token);
            report(QStringLiteral("Updating vistrel scores (batch %1/%2)...")
                       .arg(start / batchSize + 1)
                       .arg(batches));
            const QStringList part = ids.mid(start, batchSize);
            auto writing = write(part);
            const ScoreWriteCounts written = co_await writing;
            counts.add(written);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Ended after a failure too: the batches written before it stay written.
    co_await database.endBulkWrites();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return counts;
}

QCoro::Task<ScoreWriteCounts> VistrelScoreWriter::writeBatch(CloudAsyncDatabase& database,
                                                             const QStringList& vistrelIds,
                                                             const Scores& scores, const Settings& settings)
{
    const QStringList ids = vistrelIds;
    const Scores map = scores;
    const Settings chosen = settings;
    StandardOutput::print(QStringLiteral("📊 Fetching %1 vistrel records...").arg(ids.size()));
    QList<CloudRecordID> recordIDs;
    for (const QString& id : ids) {
        recordIDs.append(CloudRecordID{id});
    }
    QList<CloudRecordResult> fetched;
    try {
        auto fetching = database.fetch(recordIDs, chosen.desiredKeys);
        fetched = co_await fetching;
    } catch (const std::exception& error) {
        StandardOutput::print(QStringLiteral("❌ Fetch vistrels batch failed:"));
        CloudKitManager::logError(error, QStringLiteral("fetchVistrelsBatch"), VistrelRecord::recordType());
        throw;
    }

    ScoreWriteCounts counts;
    QList<CloudRecord> records;
    int fetchFailures = 0;
    for (const CloudRecordResult& result : fetched) {
        if (const auto* record = std::get_if<CloudRecord>(&result.result)) {
            records.append(*record);
            continue;
        }
        const CloudError& error = std::get<CloudError>(result.result);
        StandardOutput::print(QStringLiteral("⚠️ Error fetching vistrel %1: %2")
                                  .arg(result.recordID.recordName, error.localizedDescription()));
        ++fetchFailures;
        // A vistrel that was deleted has nothing to score.
        (error.errorCode() == CloudError::Code::unknownItem ? counts.missing : counts.failed)
            .append(result.recordID.recordName);
    }
    StandardOutput::print(
        QStringLiteral("📊 Fetched %1/%2 vistrel records").arg(records.size()).arg(ids.size()));
    if (fetchFailures > 0) {
        StandardOutput::print(QStringLiteral("⚠️ Failed to fetch %1 vistrels").arg(fetchFailures));
    }

    QList<CloudRecord> saves;
    for (CloudRecord& record : records) {
        const auto score = map.constFind(record.recordID().recordName);
        if (score != map.constEnd()) {
            record.setValue(VistrelRecord::Fields::popularityScore.key, CloudValue(*score));
            saves.append(record);
        }
    }
    StandardOutput::print(QStringLiteral("📊 Saving %1 updated vistrel records...").arg(saves.size()));
    if (saves.isEmpty()) {
        std::for_each(records.cbegin(), records.cend(), removeAssetCopies);
        co_return counts;
    }

    CloudModifyResult saved;
    try {
        // Only each record's outcome is read: the database need not read the records back.
        auto saving = database.modify(saves, {}, chosen.savePolicy, false, {}, CloudSaveResults::changedKeys);
        saved = co_await saving;
        std::for_each(records.cbegin(), records.cend(), removeAssetCopies);
    } catch (const std::exception& error) {
        std::for_each(records.cbegin(), records.cend(), removeAssetCopies);
        StandardOutput::print(QStringLiteral("❌ Save vistrels batch failed:"));
        CloudKitManager::logError(error, QStringLiteral("saveVistrelsBatch"), VistrelRecord::recordType());
        throw;
    }
    int saveFailures = 0;
    for (const CloudRecordResult& result : saved.saveResults) {
        if (std::holds_alternative<CloudRecord>(result.result)) {
            ++counts.written;
            continue;
        }
        StandardOutput::print(
            QStringLiteral("⚠️ Error saving vistrel %1: %2")
                .arg(result.recordID.recordName, std::get<CloudError>(result.result).localizedDescription()));
        ++saveFailures;
        counts.failed.append(result.recordID.recordName);
    }
    StandardOutput::print(
        QStringLiteral("📊 Saved %1/%2 vistrel records").arg(counts.written).arg(saves.size()));
    if (saveFailures > 0) {
        StandardOutput::print(QStringLiteral("⚠️ Failed to save %1 vistrels").arg(saveFailures));
    }
    co_return counts;
}
