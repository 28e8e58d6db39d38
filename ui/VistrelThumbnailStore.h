#pragma once

#include "ThumbnailCache.h"
#include "ThumbnailFileSource.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <memory>

class QQmlEngine;

// The catalog cards' thumbnails in memory: at most 400 entries and 256 MiB of estimated pixels, each
// loaded once even when many views ask at the same moment. Files come from the registered source
// (on disk first, else fetched). QML reads them as "image://vistrelthumb/<key>". Loads run on the main
// thread; the cache itself may be read from any thread.
class VistrelThumbnailStore : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultCountLimit = 400;
    static constexpr qint64 defaultTotalCostLimit = 268435456;
    static QString providerName() { return QStringLiteral("vistrelthumb"); }

    explicit VistrelThumbnailStore(int countLimit = defaultCountLimit,
                                   qint64 totalCostLimit = defaultTotalCostLimit, QObject* parent = nullptr);
    ~VistrelThumbnailStore() override;
    static VistrelThumbnailStore& shared();

    ThumbnailCache& cache() { return cache_; }
    // Nothing registered: every load finds nothing.
    void setFileSource(ThumbnailFileSource* source) { source_ = source; }
    ThumbnailFileSource* fileSource() const { return source_; }

    // The cached thumbnail, loading it when needed; nothing for the empty key or a thumbnail that is
    // neither on disk nor fetchable (not cached, so the next request tries again).
    QCoro::Task<std::shared_ptr<const CachedThumbnail>> image(const QString& key);
    // Four bytes a pixel of the file's image size, or 1 when it has none.
    static qint64 cost(const QString& path);

    // Adds the "vistrelthumb" image provider over this store to the engine.
    void installImageProvider(QQmlEngine& engine);

private:
    class Load;
    QCoro::Task<std::shared_ptr<const CachedThumbnail>> load(const QString& key);

    ThumbnailCache cache_;
    ThumbnailFileSource* source_ = nullptr;
    QHash<QString, std::shared_ptr<Load>> loadingTasks_;
};
