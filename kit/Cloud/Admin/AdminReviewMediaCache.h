#pragma once

#include "CloudRecordID.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

// One local copy of each medium under review (thumbnails, previews, submitted videos and their
// unscrambled copies) in a folder of this process under the user's cache folder. Each medium is fetched
// once: requests for a file being fetched share that fetch. A process holds its instance folder with a
// lock; start-up removes the folders of processes that are gone, never those of a live one. A link
// where a folder or file of the cache must be is refused, never followed. Lives on the main thread.
class AdminReviewMediaCache {
public:
    enum class AssetKind { thumbnail, preview, submissionVideo, decryptedSubmissionVideo };
    // Fills the file at the path it is given, completely.
    using Writer = std::function<QCoro::Task<>(const QString& path)>;
    // Yields the path of a source file, which is copied into the cache and left where it is.
    using Fetch = std::function<QCoro::Task<QString>()>;

    static AdminReviewMediaCache& shared();
    // `$XDG_CACHE_HOME/Vistrel/AdminReviewMediaCache`.
    static QString defaultBaseDirectory();
    explicit AdminReviewMediaCache(const QString& baseDirectory = defaultBaseDirectory());
    ~AdminReviewMediaCache();
    AdminReviewMediaCache(const AdminReviewMediaCache&) = delete;
    AdminReviewMediaCache& operator=(const AdminReviewMediaCache&) = delete;

    static QString toRaw(AssetKind kind);
    // Zone owner, zone and record name joined by "-".
    static QString cacheKey(const CloudRecordID& recordID);
    // The SHA-256 hex of the key, "." and the extension: letters and digits, at most 16, else "cache".
    static QString fileName(const QString& key, const QString& fileExtension);

    QString baseDirectory() const { return baseDirectory_; }
    QString directory() const { return directory_; }

    QCoro::Task<QString> fileURL(const QString& key, AssetKind kind, const QString& fileExtension,
                                 const Writer& write);
    QCoro::Task<QString> fileURL(const QString& key, AssetKind kind, const QString& fileExtension,
                                 const Fetch& fetch);
    QCoro::Task<QString> fileURL(const CloudRecordID& recordID, AssetKind kind, const QString& fileExtension,
                                 const Fetch& fetch);
    // A copy of `file` named `fileName` (an identifier) in a new private temporary folder of its own.
    static QString makeTemporaryCopy(const QString& file, const QString& fileName);
    // Streams `source` into a new file at `destination` (never through a link), off the main thread.
    static QCoro::Task<> copyFile(const QString& source, const QString& destination);

private:
    QCoro::Task<QString> writeInPlace(const QString& destination, const QString& fileExtension,
                                      const Writer& write);
    void removeStaleInstances();

    QString baseDirectory_;
    QString directory_;
    int lock_ = -1;
    QHash<QString, QFuture<QString>> inFlightTasks_;
};
