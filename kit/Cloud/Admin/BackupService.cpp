#include "BackupService.h"

#include "AppLogger.h"
#include "BackupValueCoding.h"
#include "ErrorText.h"
#include "IdentifierValidator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThreadPool>
#include <deque>
#include <exception>
#include <optional>

namespace {

// Pages asked for in one read: a database with several connections reads them at once.
constexpr int pagesReadAtOnce = 2;

bool isIdentifier(const QString& text)
{
    try {
        validateIdentifier(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool isExtension(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    return pattern.match(text).hasMatch();
}

QJsonObject assetNote(const char* note)
{
    return {{"type", "asset"}, {"note", QString::fromLatin1(note)}};
}

} // namespace

QJsonObject BackupService::BackupStats::toJson() const
{
    return {{"recordType", recordType},
            {"recordCount", recordCount},
            {"fileSize", fileSize},
            {"duration", duration},
            {"complete", complete}};
}

QStringList BackupService::knownRecordTypes()
{
    return {"Vistrel",  "Submission", "UserProfile", "CatalogPage",       "ShelfSection", "Catalog",
            "Category", "Resolution", "CuratedList", "SearchIndex",       "PeriodStats",  "TrendingHistory",
            "Asset",    "Thumbnail",  "Users",       "PopularitySnapshot"};
}

BackupService::BackupService(CloudKitManager& manager, Clock& clock, QObject* parent)
    : QObject(parent), manager_(manager), clock_(clock)
{
}

void BackupService::cancel()
{
    isCancelled_ = true;
    setStatus(QStringLiteral("Stopping..."));
}

QCoro::Task<QStringList> BackupService::recordTypesToBackUp(CloudKitManager& manager)
{
    QStringList types = knownRecordTypes();
    auto listing = manager.database().recordTypes();
    const QStringList stored = co_await listing;
    for (const QString& type : stored) {
        if (!types.contains(type)) {
            types.append(type);
        }
    }
    co_return types;
}

QCoro::Task<QList<BackupService::BackupStats>> BackupService::backupAllData(const QString& destination,
                                                                            bool includeAssets)
{
    const QString target = destination;
    const bool withAssets = includeAssets;
    setRunning(true);
    isCancelled_ = false;
    assetFailures_ = 0;
    backupFolder_.clear();
    setProgress(0, 0);
    setLastError({});
    setCompleted({});
    const QString timestamp = clock_.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QList<BackupStats> finished;
    std::unique_ptr<BackupFolder> folder;
    try {
        auto listing = recordTypesToBackUp(manager_);
        const QStringList types = co_await listing;
        setProgress(0, int(types.size()));
        folder = BackupFolder::create(target, folderPrefix() + timestamp);
        backupFolder_ = folder->path();
        for (const QString& type : types) {
            if (isCancelled_) {
                setStatus(QStringLiteral("Backup cancelled"));
                break;
            }
            setRecordType(type);
            setStatus(QStringLiteral("Backing up %1 records...").arg(type));
            QElapsedTimer elapsed;
            elapsed.start();
            auto backing = backupRecordType(type, *folder, withAssets);
            const std::pair<qint64, bool> written = co_await backing;
            BackupStats stats;
            stats.recordType = type;
            stats.recordCount = written.first;
            stats.complete = written.second;
            stats.fileSize = QFileInfo(QDir(folder->path()).filePath(type + ".json")).size();
            stats.duration = double(elapsed.nsecsElapsed()) / 1e9;
            finished.append(stats);
            setCompleted(completedRecordTypes_ + QStringList{type});
            setProgress(processedCount_ + 1, totalCount_);
        }
        folder->removeIncoming();
        QJsonArray statsJson;
        for (const BackupStats& stats : std::as_const(finished)) {
            statsJson.append(stats.toJson());
        }
        const QJsonObject metadata{{"timestamp", timestamp},
                                   {"stats", statsJson},
                                   {"cancelled", isCancelled_},
                                   {"assetFailures", assetFailures_}};
        const auto file = folder->createFile(metadataFileName());
        file->write(QJsonDocument(metadata).toJson(QJsonDocument::Indented));
        file->commit();
        folder->finish();
        backupFolder_ = folder->path();
        setStatus(isCancelled_ ? QStringLiteral("Backup cancelled") : QStringLiteral("Backup complete!"));
    } catch (const std::exception& error) {
        if (folder) {
            folder->removeIncoming();
        }
        setLastError(errorText(error));
        const auto* ours = dynamic_cast<const Error*>(&error);
        AppLogger::error(QStringLiteral("Backup failed: ") + (ours ? ours->description() : errorText(error)));
    }
    setRunning(false);
    co_return finished;
}

QCoro::Task<std::pair<qint64, bool>> BackupService::backupRecordType(const QString& recordType,
                                                                     BackupFolder& folder, bool includeAssets)
{
    const QString type = recordType;
    const bool withAssets = includeAssets;
    BackupFolder* const into = &folder;
    const auto file = into->createFile(type + ".json");
    qint64 count = 0;
    bool complete = true;
    file->write("[");
    if (isCancelled_) {
        complete = false;
    } else {
        // A page's copies are made apart from its read, so that pages are read, others have their copies
        // made and another is converted and written, all at once.
        const CloudAssetDelivery delivery = withAssets
                                                ? CloudAssetDelivery::into(into->incomingFolder()).later()
                                                : CloudAssetDelivery::none();
        using Reading = std::optional<QCoro::Task<CloudQueryPages>>;
        using Delivering = std::optional<QCoro::Task<QList<CloudRecordResult>>>;
        struct Pending {
            CloudQueryPage page;
            Delivering copies;
        };
        std::deque<Pending> pending; // read, in order
        std::exception_ptr readFailure; // what stopped the read after the pending pages
        Reading next;
        const auto deliver = [&](CloudQueryPage& page) -> Delivering {
            if (!withAssets) {
                return std::nullopt;
            }
            return manager_.database().deliverAssets(std::move(page.matchResults), delivery);
        };
        // Queues the pages read, has their copies made and reads the ones after them.
        const auto take = [&](CloudQueryPages read) {
            for (CloudQueryPage& page : read.pages) {
                Delivering copies = deliver(page);
                pending.push_back(Pending{std::move(page), std::move(copies)});
            }
            readFailure = read.failure;
            const CloudQueryPage* last = pending.empty() ? nullptr : &pending.back().page;
            if (!readFailure && last && last->cursor && !isCancelled_) {
                next = manager_.database().queryPages(*last->cursor, pagesReadAtOnce, std::nullopt,
                                                      CloudDatabase::maximumResults, delivery);
            }
        };
        auto first = manager_.database().query(CloudQuery{type, CloudPredicate::alwaysTrue(), {}},
                                               std::nullopt, CloudDatabase::maximumResults, delivery);
        CloudQueryPages firstRead;
        firstRead.pages.append(co_await first);
        take(std::move(firstRead));
        QByteArray text; // kept from page to page, so its room is not faulted in again for each
        bool copying = false; // whether the page before had copies
        while (!pending.empty()) {
            Pending current = std::move(pending.front());
            pending.pop_front();
            std::exception_ptr failure;
            try {
                if (current.copies) {
                    current.page.matchResults = co_await *current.copies;
                    current.copies.reset();
                }
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure && copying && pending.empty() && next) {
                // The following pages have their copies made while this one is converted. Only once the type's
                // pages are known to hold copies: holding more pages costs their records for nothing.
                try {
                    CloudQueryPages read = co_await *next;
                    next.reset();
                    take(std::move(read));
                } catch (...) {
                    next.reset();
                    readFailure = std::current_exception();
                }
            }
            try {
                if (failure) {
                    std::rethrow_exception(failure);
                }
                // One page at a time: the page's records go to the file as soon as they are converted.
                text.truncate(0);
                const qint64 copiesBefore = assetCopies_;
                for (const CloudRecordResult& result : std::as_const(current.page.matchResults)) {
                    if (const auto* record = std::get_if<CloudRecord>(&result.result)) {
                        text += count == 0 ? "\n" : ",\n";
                        text += recordToJSON(*record, withAssets, *into);
                        ++count;
                    }
                }
                file->write(text);
                copying = assetCopies_ > copiesBefore;
            } catch (...) {
                failure = std::current_exception();
            }
            // Freeing a page's records takes as long as converting many of them; another thread does it.
            QThreadPool::globalInstance()->start(
                [records = std::move(current.page.matchResults)]() mutable { records.clear(); });
            if (!failure) {
                setStatus(QStringLiteral("Backed up %1 %2 records...").arg(count).arg(type));
                complete = !(current.page.cursor && isCancelled_);
            }
            if (failure || !complete) {
                // Their copies land in the incoming folder, which must not change once the run is over.
                // The first failure wins; a cancel drops the pages.
                for (Pending& left : pending) {
                    try {
                        if (left.copies) {
                            co_await *left.copies;
                        }
                    } catch (const std::exception&) {
                    }
                }
                pending.clear();
                try {
                    if (next) {
                        co_await *next;
                    }
                } catch (const std::exception&) {
                }
                next.reset();
            }
            if (failure) {
                std::rethrow_exception(failure);
            }
            if (!complete) {
                break;
            }
            if (pending.empty()) {
                if (readFailure) {
                    std::rethrow_exception(readFailure);
                }
                if (!next) {
                    break;
                }
                CloudQueryPages read = co_await *next;
                next.reset();
                take(std::move(read));
            }
        }
    }
    file->write(count == 0 ? "]\n" : "\n]\n");
    file->commit();
    co_return std::pair<qint64, bool>(count, complete);
}

QJsonObject BackupService::assetJson(const CloudRecord& record, const QString& key, const CloudAsset& asset,
                                     int index, bool includeAssets, BackupFolder& folder)
{
    const QString local = asset.localPath();
    if (!includeAssets || asset.fileURL.isEmpty()) {
        return assetNote("Asset not downloaded");
    }
    ++assetCopies_;
    const QString name = record.recordID().recordName;
    const QString extension = QFileInfo(local).suffix();
    const bool validExtension = isExtension(extension);
    const QString suffix = validExtension ? QLatin1Char('.') + extension : QString();
    const QString listPart = index >= 0 ? QStringLiteral("_%1").arg(index) : QString();
    const QString readable = name + QLatin1Char('_') + key + listPart + suffix;
    if (validExtension && isIdentifier(name) && isIdentifier(key) && readable.size() <= 255 &&
        folder.placeAsset(local, readable)) {
        return {{"type", "asset"}, {"filename", readable}};
    }
    // A name that is unsafe, or already taken by another record's copy, becomes a digest of its parts.
    QByteArray parts = record.recordType().toUtf8() + '\0' + name.toUtf8() + '\0' + key.toUtf8();
    if (index >= 0) {
        parts += '\0' + QByteArray::number(index);
    }
    const QString digested =
        QString::fromLatin1(QCryptographicHash::hash(parts, QCryptographicHash::Sha256).toHex().left(32)) +
        suffix;
    if (folder.placeAsset(local, digested)) {
        return {{"type", "asset"}, {"filename", digested}};
    }
    QFile::remove(local);
    ++assetFailures_;
    return assetNote("Asset copy failed");
}

QByteArray BackupService::recordToJSON(const CloudRecord& record, bool includeAssets, BackupFolder& folder)
{
    using Member = BackupValueCoding::Member;
    QByteArray out;
    QStringList keys;
    QList<CloudValue> values;
    for (const QString& key : record.allKeys()) {
        if (std::optional<CloudValue> value = record.value(key)) {
            keys.append(key);
            values.append(std::move(*value));
        }
    }
    // What the members write is kept here, so that each member's function holds no more than two pointers,
    // which a std::function keeps without allocating. Reserved for every text, so none of them moves.
    QStringList texts;
    texts.reserve(keys.size() + 4);
    const auto text = [&out, &texts](QString value) {
        texts.append(std::move(value));
        return [&out, stored = &texts.constLast()](int) { BackupValueCoding::writeText(out, *stored); };
    };
    QList<Member> object{{"recordName", text(record.recordID().recordName)},
                         {"recordType", text(record.recordType())}};
    if (const auto created = record.creationDate()) {
        object.append({"creationDate", text(BackupValueCoding::dateText(*created))});
    }
    if (const auto modified = record.modificationDate()) {
        object.append({"modificationDate", text(BackupValueCoding::dateText(*modified))});
    }
    const QString* writing = nullptr; // the key of the field being written
    const BackupValueCoding::AssetEncoder encodeAsset = [&](const CloudAsset& asset, int index) {
        return assetJson(record, *writing, asset, index, includeAssets, folder);
    };
    const auto writeField = [&](qsizetype i, int depth) {
        writing = &keys.at(i);
        BackupValueCoding::write(out, values.at(i), depth, encodeAsset);
    };
    QList<Member> fields;
    QList<Member> kinds;
    fields.reserve(keys.size());
    kinds.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        kinds.append({keys[i], text(BackupValueCoding::kindName(values[i]))});
        fields.append({keys[i], [&writeField, i](int depth) { writeField(i, depth); }});
    }
    object.append({"fields", [&](int depth) { BackupValueCoding::writeObject(out, fields, depth); }});
    object.append({"fieldTypes", [&](int depth) { BackupValueCoding::writeObject(out, kinds, depth); }});
    BackupValueCoding::writeObject(out, object, 0);
    return out;
}

void BackupService::setRunning(bool running)
{
    if (isRunning_ != running) {
        isRunning_ = running;
        emit isRunningChanged();
    }
}

void BackupService::setStatus(const QString& status)
{
    if (currentStatus_ != status) {
        currentStatus_ = status;
        emit currentStatusChanged();
    }
}

void BackupService::setRecordType(const QString& recordType)
{
    if (currentRecordType_ != recordType) {
        currentRecordType_ = recordType;
        emit currentRecordTypeChanged();
    }
}

void BackupService::setProgress(int processed, int total)
{
    if (processedCount_ != processed) {
        processedCount_ = processed;
        emit processedCountChanged();
    }
    if (totalCount_ != total) {
        totalCount_ = total;
        emit totalCountChanged();
    }
    // Kept from the previous run until this run finishes its first record type.
    if (processed > 0 && total > 0) {
        overallProgress_ = double(processed) / double(total);
        emit overallProgressChanged();
    }
}

void BackupService::setLastError(const QString& error)
{
    if (lastError_ != error) {
        lastError_ = error;
        emit lastErrorChanged();
    }
}

void BackupService::setCompleted(const QStringList& recordTypes)
{
    completedRecordTypes_ = recordTypes;
    emit completedRecordTypesChanged();
}
