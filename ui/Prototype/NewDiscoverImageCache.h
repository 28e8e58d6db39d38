#pragma once

#include <QCache>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QUrl>
#include <functional>

// The pictures of the discover design, decoded off the GUI thread into a cache bounded by decoded bytes.
// A failed read is not remembered: the next request reads the file again.
class NewDiscoverImageCache : public QObject {
    Q_OBJECT

public:
    using Decoder = std::function<QImage(const QString& path)>;

    static constexpr qsizetype defaultCapacity = 64 * 1024 * 1024;

    // `decode` runs on a worker thread; by default it reads regular files with QImageReader.
    explicit NewDiscoverImageCache(Decoder decode = readRegularFile, qsizetype capacity = defaultCapacity,
                                   QObject* parent = nullptr);
    ~NewDiscoverImageCache() override;

    static NewDiscoverImageCache& shared();
    static QImage readRegularFile(const QString& path);

    // The cached picture, or a null image.
    QImage image(const QUrl& url) const;
    // Starts reading the picture unless it is cached or already being read; true on a hit.
    bool request(const QUrl& url);

signals:
    void loaded(const QUrl& url);
    void failed(const QUrl& url);

private:
    Decoder m_decode;
    // The image provider reads the cache from the scene graph's loader threads.
    mutable QMutex m_lock;
    QCache<QUrl, QImage> m_cache;
    QHash<QUrl, QFutureWatcher<QImage>*> m_reading;
};
