#include "BackupVerifier.h"

#include "BackupFolder.h"
#include "BackupReader.h"
#include "BackupService.h"
#include "FileChecksum.h"
#include "RegularFile.h"
#include "RegularFileError.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>

namespace {

constexpr int batchSize = 100;

bool sameDate(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    return a.has_value() == b.has_value() && (!a || a->toSecsSinceEpoch() == b->toSecsSinceEpoch());
}

// An asset the backup holds no file of is not compared. The backup's copy is read only as a regular file
// inside the backup folder, never through a link, and never past the size of the database's copy; a copy
// that is missing, unreadable or larger differs, anything but a regular file is an error.
bool sameAsset(const QString& folder, const CloudAsset& backedUp, const CloudAsset& stored)
{
    if (backedUp.fileURL.isEmpty()) {
        return true;
    }
    const QString name =
        BackupFolder::assetsFolderName() + QLatin1Char('/') + QFileInfo(backedUp.localPath()).fileName();
    const QFileInfo storedCopy(stored.localPath());
    try {
        RegularFile copy(folder, name, storedCopy.size());
        return copy.size() == storedCopy.size() &&
               FileChecksum::sha256Of(copy) == FileChecksum::sha256(stored.localPath());
    } catch (const RegularFileError& error) {
        if (error.kind() == RegularFileError::Kind::notRegular ||
            error.kind() == RegularFileError::Kind::symbolicLink) {
            throw;
        }
        return false;
    }
}

template <typename T> bool sameElement(const QString& folder, const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, QDateTime>) {
        return a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
    } else if constexpr (std::is_same_v<T, CloudAsset>) {
        return sameAsset(folder, a, b);
    } else {
        return a == b;
    }
}

bool sameValue(const QString& folder, const CloudValue& backedUp, const CloudValue& stored)
{
    if (backedUp.index() != stored.index()) {
        return false;
    }
    return std::visit(
        [&](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            const T& b = std::get<T>(stored);
            if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, QString> &&
                          !std::is_same_v<T, QByteArray>) {
                if (a.size() != b.size()) {
                    return false;
                }
                for (qsizetype i = 0; i < a.size(); ++i) {
                    if (!sameElement(folder, a[i], b[i])) {
                        return false;
                    }
                }
                return true;
            } else {
                return sameElement(folder, a, b);
            }
        },
        backedUp);
}

QStringList differencesOf(const QString& folder, const CloudRecord& backedUp, const CloudRecord& stored)
{
    const QString where = backedUp.recordType() + QLatin1Char('/') + backedUp.recordID().recordName;
    QStringList found;
    if (stored.recordType() != backedUp.recordType()) {
        found.append(where + QStringLiteral(": the record type differs"));
    }
    if (!sameDate(backedUp.creationDate(), stored.creationDate())) {
        found.append(where + QStringLiteral(": the creation date differs"));
    }
    if (!sameDate(backedUp.modificationDate(), stored.modificationDate())) {
        found.append(where + QStringLiteral(": the modification date differs"));
    }
    QStringList keys = backedUp.allKeys() + stored.allKeys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString& key : std::as_const(keys)) {
        const std::optional<CloudValue> a = backedUp.value(key);
        const std::optional<CloudValue> b = stored.value(key);
        if (!a || !b || !sameValue(folder, *a, *b)) {
            found.append(where + QStringLiteral(": the field %1 differs").arg(key));
        }
    }
    return found;
}

// A backup is whole only when its run was not cancelled, ran each record type to its end and holds every
// record type a run backs up.
QStringList gapsOf(const QJsonObject& metadata, const QStringList& backedUp, const QStringList& expected)
{
    QStringList found;
    if (metadata.value("cancelled") != QJsonValue(false)) {
        found.append(QStringLiteral("The backup was cancelled"));
    }
    for (const QJsonValue& stats : metadata.value("stats").toArray()) {
        if (stats.toObject().value("complete") != QJsonValue(true)) {
            found.append(stats.toObject().value("recordType").toString() +
                         QStringLiteral(": the record type was not backed up to its end"));
        }
    }
    for (const QString& type : expected) {
        if (!backedUp.contains(type)) {
            found.append(type + QStringLiteral(": the record type is not in the backup"));
        }
    }
    return found;
}

} // namespace

QJsonObject BackupVerifier::Result::toJson() const
{
    return {{"records", records}, {"differences", QJsonArray::fromStringList(differences)}};
}

BackupVerifier::BackupVerifier(CloudKitManager& manager) : manager_(manager) {}

QCoro::Task<BackupVerifier::Result> BackupVerifier::verify(const QString& folder)
{
    const BackupReader reader(folder);
    Result result;
    const QStringList types = reader.recordTypes();
    auto listing = BackupService::recordTypesToBackUp(manager_);
    const QStringList expected = co_await listing;
    result.differences = gapsOf(reader.metadata(), types, expected);
    QSet<QString> typesSeen;
    for (const QString& type : types) {
        if (typesSeen.contains(type)) {
            result.differences.append(type + QStringLiteral(": the record type is listed more than once"));
            continue;
        }
        typesSeen.insert(type);
        const QList<CloudRecord> read = reader.records(type);
        result.records += read.size();
        // A run writes each record once, into its own type's file.
        QSet<QString> names;
        QList<CloudRecord> backedUp;
        for (const CloudRecord& record : read) {
            const QString& name = record.recordID().recordName;
            if (record.recordType() != type) {
                result.differences.append(type + QLatin1Char('/') + name +
                                          QStringLiteral(": a %1 record in the file of %2")
                                              .arg(record.recordType(), type));
            } else if (names.contains(name)) {
                result.differences.append(type + QLatin1Char('/') + name +
                                          QStringLiteral(": the record is in the backup more than once"));
            } else {
                names.insert(name);
                backedUp.append(record);
            }
        }
        for (qsizetype start = 0; start < backedUp.size(); start += batchSize) {
            QList<CloudRecordID> ids;
            for (const CloudRecord& record : backedUp.mid(start, batchSize)) {
                ids.append(record.recordID());
            }
            // Each batch's asset copies go to a folder of their own, removed after the comparison.
            QTemporaryDir copies;
            auto fetching =
                manager_.database().fetch(ids, std::nullopt, CloudAssetDelivery::into(copies.path()));
            const QList<CloudRecordResult> stored = co_await fetching;
            for (qsizetype i = 0; i < stored.size(); ++i) {
                const CloudRecord& expected = backedUp[start + i];
                if (const auto* record = std::get_if<CloudRecord>(&stored[i].result)) {
                    result.differences += differencesOf(reader.folder(), expected, *record);
                } else {
                    result.differences.append(expected.recordType() + QLatin1Char('/') +
                                              expected.recordID().recordName +
                                              QStringLiteral(": not in the database"));
                }
            }
        }
        const CloudQuery query{type, CloudPredicate::alwaysTrue(), {}};
        auto first = manager_.database().query(query, QStringList{}, CloudDatabase::maximumResults);
        CloudQueryPage page = co_await first;
        for (;;) {
            for (const CloudRecordResult& one : std::as_const(page.matchResults)) {
                if (!names.contains(one.recordID.recordName)) {
                    result.differences.append(type + QLatin1Char('/') + one.recordID.recordName +
                                              QStringLiteral(": not in the backup"));
                }
            }
            if (!page.cursor) {
                break;
            }
            const CloudQueryCursor cursor = *page.cursor;
            auto next = manager_.database().query(cursor, QStringList{}, CloudDatabase::maximumResults);
            page = co_await next;
        }
    }
    co_return result;
}
