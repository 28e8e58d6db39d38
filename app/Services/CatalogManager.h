#pragma once

#include "CatalogService.h"
#include "CatalogStructure.h"
#include "CloudKitManager.h"
#include "DownloadManager.h"
#include "Library.h"
#include "ThumbnailFileSource.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class Catalog;
class ProfileManager;
class UserAlerts;

// The local copy of the community catalog and its media: synchronised once per launch from the public
// database into the data store, a flat cache folder "Catalog" of thumbnails and preview clips, the
// keyword suggestions, and the download of a vistrel into the library. The shared thumbnail store reads
// its thumbnails through it. Main thread.
class CatalogManager : public QObject, public ThumbnailFileSource {
    Q_OBJECT
    Q_PROPERTY(bool isSyncingCatalog READ isSyncingCatalog NOTIFY isSyncingCatalogChanged)

public:
    static QString activeCatalogRecordName() { return QStringLiteral("main_discover_v2"); }
    // In order of precedence.
    static QStringList knownCatalogRecordNames()
    {
        return {activeCatalogRecordName(), QStringLiteral("main")};
    }

    // Registers itself as the shared manager and, unless told not to, starts the start-up task that
    // loads the local catalog and synchronises it.
    CatalogManager(Library& library, ProfileManager& profileManager,
                   CloudKitManager& cloud = CloudKitManager::shared(), UserAlerts* alerts = nullptr,
                   bool startsSynchronization = true, QObject* parent = nullptr);
    ~CatalogManager() override;

    // The last manager made, or nothing.
    static CatalogManager* shared();

    Catalog* catalog() const { return catalog_; }
    bool isSyncingCatalog() const { return isSyncingCatalog_; }
    QString cacheUrl() const { return cacheUrl_; }
    Library& library() const { return library_; }
    ProfileManager& profileManager() const { return profileManager_; }
    DownloadManager& downloadManager() { return downloadManager_; }

    // Replaces the local catalog when the remote one changed (always with `force`). Returns normally when
    // replaced, current, or already running; throws otherwise.
    QCoro::Task<> synchronizeCatalog(bool force);
    QCoro::Task<FetchedCatalogData> fetchAllCloudKitData();
    QCoro::Task<> updateCoreDataCatalog(const FetchedCatalogData& data);
    void validateFetchedDataCompleteness(const FetchedCatalogData& data) const;
    static CatalogStructure buildStructure(const FetchedCatalogData& data);

    // Local catalogs with those record names by precedence; empty (logged) when the fetch fails.
    QList<Catalog*> fetchLocalCatalogs(const QStringList& recordNames);
    Catalog* fetchLocalCatalog(bool createIfMissing);

    // Catalog media cache. Keys are record names; a key that is not a valid identifier finds nothing.
    std::optional<QString> localCachedFileURL(const QString& key) const override;
    std::optional<QString> cachedPreviewURL(const QString& key) const;
    std::optional<QString> cachedLargePreviewURL(const QString& key) const;
    // Download into the cache; nothing on any failure (printed to standard output).
    QCoro::Task<std::optional<QString>> fetchCatalogThumbnail(const QString& thumbnailID) override;
    QCoro::Task<std::optional<QString>> fetchCatalogPreview(const QString& previewID);
    QCoro::Task<std::optional<QString>> fetchCatalogLargePreview(const QString& largePreviewID);

    // At most `limit` keywords whose tokens begin with the lower-cased prefix, highest count first.
    QCoro::Task<QStringList> fetchSearchIndexes(const QString& prefix, int limit);
    // "Learn More" opens the sign-in help page of the build configuration.
    static QCoro::Task<> showSignInAlert(UserAlerts& alerts);

    // Downloads the vistrel into the library; failures end in an alert.
    QCoro::Task<> startDownload(const QString& vistrelID);

signals:
    void catalogChanged();
    void isSyncingCatalogChanged(bool isSyncing);

private:
    QCoro::Task<> startUp();
    void setCatalog(Catalog* catalog);
    void setSyncing(bool syncing);
    QCoro::Task<std::optional<QString>> fetchMedia(const QString& key, const QString& suffix,
                                                   const QString& field, const QString& kind,
                                                   const QString& missingMessage, bool reencode);
    // Stores the downloaded vistrel in the library, then keeps its extra media in the cache. Throws.
    QCoro::Task<> importDownload(const DownloadedFiles& files);
    std::optional<QString> cachedFile(const QString& key, const QString& suffix) const;

    Library& library_;
    ProfileManager& profileManager_;
    CloudKitManager& cloud_;
    UserAlerts* alerts_;
    CatalogService catalogService_;
    DownloadManager downloadManager_;
    QString cacheUrl_;
    Catalog* catalog_ = nullptr;
    bool isSyncingCatalog_ = false;
};
