#pragma once

#include "DataStore.h"
#include "LibraryTransaction.h"
#include "PlaylistItem.h"
#include "Preferences.h"
#include "StringSetPreferenceBridge.h"
#include "Vistrel.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <qcorotask.h>

class PlaylistManager;
class SubmissionRecord;
class SubmissionService;
class UserAlerts;
class VistrelRecord;
struct VistrelDraft;

// The user's vistrels on disk under the data root's "Library": thumbnails and preview clips in
// "Thumbnails", videos as published in "Assets", playable copies in ".cache". Every file is named by the
// vistrel's identifier, which must pass validateIdentifier (IdentifierError otherwise). Main thread.
class Library {
public:
    using TextSetKey = Preferences::Key<QSet<QString>, StringSetPreferenceBridge>;
    // The standard-preferences set of identifiers whose removal from the cloud profile library is pending.
    static const TextSetKey& pendingProfileLibraryRemovalIds();

    // Creates the three folders; a failure is logged and shown, and the library is made all the same.
    // An operation a kill left unfinished is rolled back here.
    explicit Library(DataStore& dataStore, UserAlerts* alerts = nullptr);

    // Not owned; without them deleting and importing skip the preference sets and the playlists.
    void setStandardPreferences(Preferences* standard) { standard_ = standard; }
    void setPlaylistManager(PlaylistManager* playlistManager) { playlistManager_ = playlistManager; }

    DataStore& dataStore() const { return dataStore_; }
    // When the store was damaged and moved aside at this open, what became of it and where the files of
    // the vistrels it held are now (they stay in the library folders; the empty store no longer lists
    // them). Logged as a warning when the library is made.
    std::optional<QString> damagedStoreNotice() const;
    QString thumbnailsUrl() const { return thumbnailsUrl_; }
    QString assetsUrl() const { return assetsUrl_; }
    QString cacheDirectory() const { return cacheDirectory_; }

    // Nothing (logged) when no stored vistrel has the identifier or it cannot be read.
    std::optional<PlaylistItem> playlistItem(const QString& identifier);
    // The items of the stored vistrels among the identifiers, in their order, in one fetch; each missing
    // one is logged as by playlistItem().
    QList<PlaylistItem> playlistItems(const QStringList& identifiers);
    PlaylistItem makePlaylistItem(Vistrel& vistrel) const;
    // The thumbnail file as an image address; read when the image is first shown.
    QUrl thumbnailImage(Vistrel& vistrel) const;

    // ID.heic, else ID.jpg when only that exists.
    QString thumbnailURL(const QString& identifier) const;
    // ID-large.heic, else ID_large.heic, else ID_large.jpg, whichever exists first.
    QString largeThumbnailURL(const QString& identifier) const;
    QString largePreviewURL(const QString& identifier) const;
    QString assetURL(const QString& identifier) const;
    QString cachedAssetURL(Vistrel& vistrel) const;

    // Makes sure the playable copy exists: the video unscrambled (verified against its checksum) when its
    // format version is scrambled, else copied. An existing copy is kept only when it has the video's size
    // and is not older. Throws LibraryError, VideoEncryptionError or FileError.
    void prepare(Vistrel& vistrel);

    void play(Vistrel& vistrel, std::optional<QUuid> player = std::nullopt);
    // Throws SimpleError when no stored vistrel has the identifier.
    void play(const QString& identifier, std::optional<QUuid> player = std::nullopt);
    Vistrel* fetchVistrel(const QString& identifier);

    // Stored vistrels of format version 3 and later, the default vistrel left out. Throws StoreError.
    qint64 vistrelCount();
    // Throws SimpleError when no stored vistrel has the identifier.
    void deleteVistrel(const QString& identifier);
    // Entity first, then the files; a failed save changes nothing. Throws StoreError.
    void deleteVistrel(Vistrel& vistrel);
    // Stores a downloaded vistrel, or refreshes the stored one, with its files: all or nothing. The copies
    // are made off the main thread. Throws FileError, StoreError, IdentifierError or SimpleError.
    QCoro::Task<> importDownloadedVistrel(const VistrelRecord& record, const QString& thumbnailURL,
                                          const QString& videoURL,
                                          const std::optional<QString>& largeThumbnailURL = std::nullopt,
                                          const std::optional<QString>& previewURL = std::nullopt,
                                          const std::optional<QString>& largePreviewURL = std::nullopt);
    // A new vistrel from an editor draft, all or nothing; its identifier. Throws SimpleError ("Draft is
    // missing data"), FileError or StoreError.
    QCoro::Task<QString> saveVistrel(const VistrelDraft& draft);
    void clearPendingProfileLibraryRemoval(const QString& identifier);

    // The submission of a stored vistrel, as sent for publication.
    static SubmissionRecord submissionRecord(Vistrel& vistrel);
    // Checks the vistrel and its five files and uploads it as a pending submission. Throws SimpleError,
    // the service's errors, IdentifierError.
    QCoro::Task<> publish(Vistrel& vistrel, SubmissionService& submissionService,
                          const std::function<void(double)>& progress);

    // Attributes as the journal keeps them, and back.
    static QJsonObject attributes(const Vistrel& vistrel);
    static void setAttributes(Vistrel& vistrel, const QJsonObject& attributes);

private:
    // Marks an identifier busy for the life of the guard; a second operation on it is refused.
    class OperationGuard {
    public:
        OperationGuard(QSet<QString>& busy, const QString& identifier);
        ~OperationGuard();

    private:
        QSet<QString>& busy_;
        QString identifier_;
    };

    QString journalFolder() const;
    void recoverUnfinishedOperations();
    void restoreEntity(const QString& identifier, const std::optional<QJsonObject>& attributes);
    // Commits the transaction; when that fails, the entity goes back to `former` too and the error is
    // rethrown.
    QList<LibraryTransaction::Removal> commit(LibraryTransaction& transaction, const QString& identifier,
                                              const std::optional<QJsonObject>& former);
    void sendVistrelCount();
    // Stages `files` (source, target) off the main thread; rethrows what the copies threw.
    QCoro::Task<> stageOffMainThread(const std::shared_ptr<class LibraryTransaction>& transaction,
                                     const QList<std::pair<QString, QString>>& files,
                                     const QList<std::pair<QByteArray, QString>>& data);

    QString file(const QString& folder, const QString& identifier, const QString& suffix) const;
    QString firstExisting(const QString& folder, const QString& identifier,
                          const QStringList& suffixes) const;

    DataStore& dataStore_;
    QString thumbnailsUrl_;
    QString assetsUrl_;
    QString cacheDirectory_;
    Preferences* standard_ = nullptr;
    PlaylistManager* playlistManager_ = nullptr;
    QSet<QString> busy_;
};
