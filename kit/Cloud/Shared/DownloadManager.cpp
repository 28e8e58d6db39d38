/*
 * Fetches a vistrel's records one after another, checks the video and hands the local files to the
 * caller, while a table keeps one DownloadOperation per vistrel under way. download() drives the
 * whole run: fetchFiles(), then the caller's import, then the user's library. A cancel is only a
 * flag on the operation, which the running coroutine asks for between steps. Whichever of the two
 * coroutines holds the files when an error comes removes them.
 */
#include "DownloadManager.h"

#include "BackgroundWork.h"
#include "CloudKitError.h"
#include "FileChecksum.h"
#include "VideoEncryption.h"
#include "VistrelRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Gives the path only if the record has both the expected type and ID, holds an asset under the
// key, and the file is on disk. Each miss gives nullopt, so callers need a single test.
std::optional<QString> localFile(const CloudRecord& record, const QString& type, const CloudRecordID& id,
                                 const QString& key)
{
    if (record.recordType() != type || record.recordID() != id) {
        return std::nullopt;
    }
    const std::optional<CloudAsset> asset = record.get<CloudAsset>(key);
    if (!asset || !QFile::exists(asset->localPath())) {
        return std::nullopt;
    }
    return asset->localPath();
}

// The first record of the type and ID with a local file under the key.
std::optional<QString> pick(const QList<CloudRecord>& records, const QString& type, const CloudRecordID& id,
                            const QString& key)
{
    for (const CloudRecord& record : records) {
        if (const auto file = localFile(record, type, id, key)) {
            return file;
        }
    }
    return std::nullopt;
}

// Whether the video is the file its checksum names; a scrambled one is unscrambled aside to check.
bool matchesChecksum(const QString& video, const QString& checksum, const QString& appVersion)
{
    if (VideoEncryption::isScrambled(appVersion)) {
        // The unscrambled copy is needed only for the check and goes with the temporary folder on
        // either return. The caller keeps the video as it was downloaded.
        QTemporaryDir aside;
        try {
            VideoEncryption::decryptFile(video, QDir(aside.path()).filePath(QStringLiteral("check.mov")),
                                         checksum);
            // decryptFile() is given the checksum and reports failure by throwing, so a normal
            // return is the match. Other exceptions from it count as a mismatch too.
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // An unreadable file gives nullopt, which equals no checksum. The digest is in lower-case hex,
    // so the record's checksum must be too.
    return FileChecksum::sha256(video) == checksum;
}

} // namespace

DownloadManager::DownloadManager(ProfileManager& profileManager, CloudKitManager& manager, QObject* parent)
    : QObject(parent), manager_(manager), profileManager_(profileManager)
{
}

void DownloadManager::removeAssetFiles(const QList<CloudRecord>& records)
{
    for (const CloudRecord& record : records) {
        // Goes through all keys, as the records are of different types; a key without an asset is
        // skipped. A file that is already gone does no harm, because the result of the removal is
        // ignored.
        for (const QString& key : record.allKeys()) {
            if (const auto asset = record.get<CloudAsset>(key)) {
                QFile::remove(asset->localPath());
            }
        }
    }
}

void DownloadManager::scheduleRemoval(const QString& vistrelID, DownloadOperation* operation)
{
    // Runs after the work now under way on the main thread; a newer download's entry stays.
    QTimer::singleShot(0, this, [this, vistrelID, operation = QPointer<DownloadOperation>(operation)] {
        // After a cancel, a new download of the same vistrel may have its own entry under this ID,
        // so the entry is removed only if it still holds this operation.
        const auto it = downloads_.constFind(vistrelID);
        if (it != downloads_.cend() && *it == operation) {
            downloads_.remove(vistrelID);
            emit downloadsChanged();
        }
        // Done even when the entry is gone, since cancelDownload() drops the entry but leaves the
        // operation object to be deleted here.
        if (operation) {
            operation->deleteLater();
        }
    });
}

void DownloadManager::cancelDownload(const QString& vistrelID)
{
    const auto it = downloads_.constFind(vistrelID);
    if (it == downloads_.cend()) {
        return;
    }
    (*it)->cancel();
    // Removing the entry at once lets the same vistrel be downloaded again straight away. The
    // operation itself must live on, because the cancelled coroutine still reads its flag.
    downloads_.remove(vistrelID);
    emit downloadsChanged();
}

QCoro::Task<DownloadedFiles> DownloadManager::download(QString vistrelID, Progress progress,
                                                       Importer importFiles)
{
    // A second request for a vistrel under way fails as cancelled; the first one runs on.
    if (downloads_.contains(vistrelID)) {
        throw CloudKitError::operationFailed(CloudError(CloudError::Code::operationCancelled));
    }
    // The flag starts as false, so a download asked for before the account check has set it is
    // refused too.
    if (!manager_.isAvailable()) {
        throw CloudKitError(CloudKitError::Case::accountNotAvailable);
    }
    auto* operation = new DownloadOperation(this);
    downloads_.insert(vistrelID, operation);
    emit downloadsChanged();
    operation->setState(DownloadOperation::State::downloading);
    const QPointer<DownloadOperation> guard(operation);
    // An operation that no longer exists counts as cancelled.
    const std::function<bool()> isCancelled = [guard] { return !guard || guard->isCancelled(); };

    // Declared outside the try so that the handler can tell who owns the files: while it is empty,
    // fetchFiles() has cleaned up after itself; once set, the files must be removed here.
    std::optional<DownloadedFiles> files;
    try {
        const Progress relay = [guard, progress](double fraction) {
            if (guard) {
                guard->setFractionCompleted(fraction);
            }
            if (progress) {
                progress(fraction);
            }
        };
        DownloadedFiles fetched = co_await fetchFiles(vistrelID, relay, isCancelled);
        files = std::move(fetched);
        // Completed means that the files have arrived; the import and the library step still
        // follow.
        operation->setState(DownloadOperation::State::completed);
        // fetchFiles() asks only before each record, so a cancel during the last transfer or the
        // checksum test is noticed here, before the import starts.
        if (isCancelled()) {
            throw CloudError(CloudError::Code::operationCancelled,
                             QString::fromUtf8("The download was cancelled"));
        }
        if (importFiles) {
            co_await importFiles(*files);
        }
        co_await profileManager_.addToLibrary(vistrelID);
    } catch (const std::exception& error) {
        if (files) {
            QStringList paths{files->thumbnailURL, files->assetURL};
            for (const auto& optional :
                 {files->largeThumbnailURL, files->previewURL, files->largePreviewURL}) {
                if (optional) {
                    paths.append(*optional);
                }
            }
            for (const QString& path : paths) {
                QFile::remove(path);
            }
        }
        scheduleRemoval(vistrelID, operation);
        throw CloudKitError::from(error);
    }
    scheduleRemoval(vistrelID, operation);
    co_return *files;
}

QCoro::Task<DownloadedFiles> DownloadManager::fetchFiles(QString vistrelID, Progress progress,
                                                         std::function<bool()> cancelled)
{
    CloudAsyncDatabase& database = manager_.database();
    const CloudRecordID vistrelRecordID{vistrelID};
    const CloudRecord record = co_await database.fetch(vistrelRecordID);
    const VistrelRecord vistrel(record);
    const std::optional<CloudReference> thumbnail =
        record.get<CloudReference>(QString::fromUtf8("thumbnail"));
    const std::optional<CloudReference> asset =
        thumbnail ? record.get<CloudReference>(QString::fromUtf8("asset")) : std::nullopt;
    // The thumbnail and the video are required. Without a reference to both, the vistrel counts as
    // not found, before any of their files is fetched.
    if (!thumbnail || !asset) {
        throw CloudKitError(CloudKitError::Case::recordNotFound);
    }
    const std::optional<CloudReference> largeThumbnail = vistrel.largeThumbnail();
    const std::optional<CloudReference> preview = vistrel.preview();
    const std::optional<CloudReference> largePreview = vistrel.largePreview();
    QList<CloudRecordID> ids{thumbnail->recordID, asset->recordID};
    for (const auto& optional : {largeThumbnail, preview, largePreview}) {
        if (optional) {
            ids.append(optional->recordID);
        }
    }

    // One record at a time, so that a cancel stops the transfer between records.
    QList<CloudRecord> fetched;
    try {
        for (const CloudRecordID& id : ids) {
            if (cancelled && cancelled()) {
                throw CloudError(CloudError::Code::operationCancelled,
                                 QString::fromUtf8("The download was cancelled"));
            }
            const CloudRecord one = co_await database.fetch(id);
            fetched.append(one);
            if (progress) {
                // Counts records, not bytes, and leaves out the vistrel record itself. With only
                // the two required records the values are 0.5 and 1; with all five they go up in
                // steps of 0.2. The checksum test comes after the 1.
                progress(double(fetched.size()) / double(ids.size()));
            }
        }
        DownloadedFiles files{record, {}, {}, {}, {}, {}};
        const QString thumbnailType = QString::fromUtf8("Thumbnail");
        const QString assetType = QString::fromUtf8("Asset");
        const auto thumbnailFile =
            pick(fetched, thumbnailType, thumbnail->recordID, QString::fromUtf8("image"));
        const auto videoFile = pick(fetched, assetType, asset->recordID, QString::fromUtf8("resource"));
        if (!thumbnailFile || !videoFile) {
            throw CloudKitError(CloudKitError::Case::invalidAsset);
        }
        files.thumbnailURL = *thumbnailFile;
        files.assetURL = *videoFile;
        // An optional file that was referenced but cannot be picked stays nullopt and does not
        // fail the download, unlike the two required ones above.
        if (largeThumbnail) {
            files.largeThumbnailURL =
                pick(fetched, thumbnailType, largeThumbnail->recordID, QString::fromUtf8("image"));
        }
        if (preview) {
            files.previewURL = pick(fetched, assetType, preview->recordID, QString::fromUtf8("resource"));
        }
        if (largePreview) {
            files.largePreviewURL =
                pick(fetched, assetType, largePreview->recordID, QString::fromUtf8("resource"));
        }
        const QString checksum = vistrel.checksum();
        const QString appVersion = vistrel.appVersion();
        const QString video = files.assetURL;
        const auto check = [video, checksum, appVersion] {
            return matchesChecksum(video, checksum, appVersion);
        };
        // A record without a checksum skips the test, and its video is accepted as it came.
        if (!checksum.isEmpty()) {
            const bool matches = co_await inBackground(check);
            if (!matches) {
                throw CloudKitError(CloudKitError::Case::invalidAsset);
            }
        }
        co_return files;
    } catch (...) {
        // Covers a cancel, a failed fetch and a bad checksum alike: the caller gets no paths in
        // these cases, so the files fetched so far would otherwise stay on disk.
        removeAssetFiles(fetched);
        throw;
    }
}
