#pragma once

#include "DiscoverHeroItem.h"
#include "DiscoverHeroPreviewPlaybackController.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class CachedThumbnail;
class Clock;
class DiscoverHeroMediaSource;
class ScheduledCall;
class VistrelThumbnailStore;

// The model behind one paged hero: the artwork and the preview clips of its pages, loaded around the
// page in view (that page first, its neighbours next, the others later and mostly from the cache), and
// the one player, which plays the clip of the page in view while the hero is on screen. Every load is a
// task that re-checks the store and its own generation after each wait, so a reset or a destroyed store
// is never written to. Main thread.
class DiscoverHeroMediaStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int imageRevision READ imageRevision NOTIFY imageRevisionChanged)
    Q_PROPERTY(QString activePreviewAssetID READ activePreviewAssetIDText NOTIFY activePreviewAssetIDChanged)
    Q_PROPERTY(DiscoverHeroPreviewPlaybackController* previewPlaybackController READ previewPlaybackController
                   CONSTANT)

public:
    enum class Priority { high, low };

    struct Environment {
        VistrelThumbnailStore* thumbnails = nullptr; // nothing: the shared thumbnail store
        DiscoverHeroMediaSource* media = nullptr;    // nothing: the catalog manager's cache
        Clock* clock = nullptr;                      // nothing: the system clock
    };

    static constexpr qint64 deferredThumbnailInterval = 180;
    static constexpr qint64 deferredDownloadInterval = 450;

    explicit DiscoverHeroMediaStore(QObject* parent = nullptr);
    explicit DiscoverHeroMediaStore(const Environment& environment, QObject* parent = nullptr);
    ~DiscoverHeroMediaStore() override;

    int imageRevision() const { return imageRevision_; }
    std::optional<QString> activePreviewAssetID() const { return activePreviewAssetID_; }
    std::optional<QString> pendingPreviewAssetID() const { return pendingPreviewAssetID_; }
    std::optional<QString> desiredItemID() const { return desiredItemID_; }
    void setDesiredItemID(const std::optional<QString>& id) { desiredItemID_ = id; }
    bool isPlaybackVisible() const { return isPlaybackVisible_; }
    QStringList lastVisibleMediaIDs() const { return lastVisibleMediaIDs_; }
    QHash<QString, QString> previewURLs() const { return previewURLs_; }
    bool hasDeferredPreload() const { return deferred_ != nullptr; }
    int thumbnailTaskCount() const { return int(thumbnailTasks_.size()); }
    int previewTaskCount() const { return int(previewTasks_.size()); }
    DiscoverHeroPreviewPlaybackController* previewPlaybackController() const { return controller_.get(); }

    void activate(const QList<DiscoverHeroItem>& items, const std::optional<QString>& initialItemID);
    void refresh(const QList<DiscoverHeroItem>& items, const std::optional<QString>& initialItemID);
    void focus(const QList<DiscoverHeroItem>& items, const std::optional<QString>& currentItemID);
    void preload(const QList<DiscoverHeroItem>& items, int around);
    void activatePreview(const std::optional<DiscoverHeroPreviewAsset>& asset);
    Q_INVOKABLE void pausePlayback();
    Q_INVOKABLE void reset();

    std::shared_ptr<const CachedThumbnail> thumbnail(const QString& thumbnailId) const;
    bool isPreviewActive(const std::optional<DiscoverHeroPreviewAsset>& asset) const;
    void loadThumbnail(const std::optional<QString>& thumbnailId, Priority priority);
    void loadPreview(const std::optional<DiscoverHeroPreviewAsset>& asset, Priority priority,
                     bool fetchIfMissing);
    std::optional<DiscoverHeroItem> resolvedCurrentItem(const QList<DiscoverHeroItem>& items,
                                                        const std::optional<QString>& initialItemID) const;
    static QList<int> mediaWindow(int around, int count);

    // The same for the views, whose pages are DiscoverHeroItem::toVariant() maps and whose absent ids are
    // empty texts.
    Q_INVOKABLE void activate(const QVariantList& items, const QString& initialItemID);
    Q_INVOKABLE void refresh(const QVariantList& items, const QString& initialItemID);
    Q_INVOKABLE void focus(const QVariantList& items, const QString& currentItemID);
    Q_INVOKABLE void preload(const QVariantList& items, int around);
    Q_INVOKABLE void activatePreview(const QString& assetID);
    Q_INVOKABLE void setDesiredItemID(const QString& id);
    Q_INVOKABLE void loadThumbnail(const QString& thumbnailId, bool highPriority);
    Q_INVOKABLE QString resolvedCurrentItemID(const QVariantList& items, const QString& initialItemID) const;
    // "image://vistrelthumb/<id>" when the artwork is at hand, else empty; never loads.
    Q_INVOKABLE QString thumbnailSource(const QString& thumbnailId) const;
    Q_INVOKABLE bool isPreviewActive(const QString& assetID) const;

signals:
    void imageRevisionChanged();
    void activePreviewAssetIDChanged();

private:
    class DeferredPreload;

    void scheduleDeferredPreload(const QList<DiscoverHeroItem>& items, int currentIndex,
                                 const QSet<QString>& excludingIDs);
    void cancelDeferredPreload();
    void startPendingPreviewIfReady(const DiscoverHeroPreviewAsset& asset);
    void setActivePreviewAssetID(const std::optional<QString>& assetID);
    void raiseImageRevision();
    void start(Priority priority, std::function<void()> work);
    QCoro::Task<> runThumbnailLoad(const QString& thumbnailId, quint64 generation);
    QCoro::Task<> runPreviewLoad(const DiscoverHeroPreviewAsset& asset, quint64 generation);
    void forgetPreview(const QString& assetID, const QString& url, const QString& reason);
    QString activePreviewAssetIDText() const { return activePreviewAssetID_.value_or(QString()); }

    VistrelThumbnailStore& thumbnailStore_;
    DiscoverHeroMediaSource& media_;
    Clock& clock_;
    std::unique_ptr<DiscoverHeroPreviewPlaybackController> controller_;
    int imageRevision_ = 0;
    std::optional<QString> activePreviewAssetID_;
    QHash<QString, std::shared_ptr<const CachedThumbnail>> thumbnails_;
    QHash<QString, QString> previewURLs_;
    // The generation of the load in flight for each key; a load whose generation is gone writes nothing.
    QHash<QString, quint64> thumbnailTasks_;
    QHash<QString, quint64> previewTasks_;
    quint64 nextGeneration_ = 0;
    QHash<quint64, std::shared_ptr<ScheduledCall>> lowPriorityStarts_;
    std::unique_ptr<DeferredPreload> deferred_;
    std::optional<QString> pendingPreviewAssetID_;
    std::optional<QString> desiredItemID_;
    bool isPlaybackVisible_ = false;
    QStringList lastVisibleMediaIDs_;
    QSet<QString> warnedFiles_;
};
