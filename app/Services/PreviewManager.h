#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class CloudKitManager;
class VideoPlayer;

// Silent looping players over vistrels' preview clips: the "resource" asset of a cloud record, fetched
// once per run into the cache folder as "<record name>.mov" and shared by every caller, each of which
// gets a player of its own. Files that earlier runs left are removed at first use, since nothing reads
// them again; a cached file that vanished is fetched again. Main thread.
class PreviewManager : public QObject {
    Q_OBJECT

public:
    // `cacheFolder` is made (mode 0700) when first needed.
    PreviewManager(CloudKitManager& cloud, QString cacheFolder, QObject* parent = nullptr);
    ~PreviewManager() override;
    // Over the shared cloud manager, caching in $XDG_CACHE_HOME/Vistrel/PreviewCache.
    static PreviewManager& shared();
    static QString defaultCacheFolder();

    // A paused, muted player that loops the record's clip, drawn by a VideoRenderItem; the caller owns it
    // and hands it to releasePlayer. Throws the fetch's error, SimpleError "Failed to fetch preview video"
    // for a record without the asset, and IdentifierError for a record name that cannot name a file.
    QCoro::Task<VideoPlayer*> player(const QString& recordName);
    // Pauses and unloads the player, then deletes it; nothing for none.
    static void releasePlayer(VideoPlayer* player);

    QString cacheFolder() const { return cacheFolder_; }

private:
    class Download;
    QCoro::Task<QString> downloadPreview(const QString& recordName);
    QString cachedPreviewURL(const QString& recordName);
    void removeEarlierRunsFiles();
    static VideoPlayer* makeLoopingPlayer(const QString& file);

    CloudKitManager& cloud_;
    QString cacheFolder_;
    QHash<QString, std::shared_ptr<Download>> downloadTasks_;
    QHash<QString, QString> cachedPreviewURLs_;
    bool cleaned_ = false;
};
