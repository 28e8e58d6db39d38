#include "NewDiscoverImageCache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

NewDiscoverImageCache::NewDiscoverImageCache(Decoder decode, qsizetype capacity, QObject* parent)
    : QObject(parent), m_decode(std::move(decode)), m_cache(capacity)
{
}

NewDiscoverImageCache::~NewDiscoverImageCache()
{
    for (QFutureWatcher<QImage>* watcher : std::as_const(m_reading)) {
        watcher->waitForFinished();
        delete watcher;
    }
}

NewDiscoverImageCache& NewDiscoverImageCache::shared()
{
    static NewDiscoverImageCache cache;
    return cache;
}

QImage NewDiscoverImageCache::readRegularFile(const QString& path)
{
    // A FIFO or device would block the reader for good; a symlink counts when it resolves to a file.
    if (!QFileInfo(path).isFile()) {
        return {};
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

QImage NewDiscoverImageCache::image(const QUrl& url) const
{
    const QMutexLocker lock(&m_lock);
    const QImage* image = m_cache.object(url);
    return image ? *image : QImage();
}

bool NewDiscoverImageCache::request(const QUrl& url)
{
    {
        const QMutexLocker lock(&m_lock);
        if (m_cache.contains(url)) {
            return true;
        }
    }
    if (!url.isLocalFile()) {
        emit failed(url);
        return false;
    }
    if (m_reading.contains(url)) {
        return false;
    }
    auto* watcher = new QFutureWatcher<QImage>(this);
    m_reading.insert(url, watcher);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, url, watcher] {
        m_reading.remove(url);
        watcher->deleteLater();
        const QImage image = watcher->result();
        QMutexLocker lock(&m_lock);
        // A picture larger than the whole cache is refused by it, and counts as failed.
        const bool stored = !image.isNull() && m_cache.insert(url, new QImage(image), image.sizeInBytes());
        lock.unlock();
        if (!stored) {
            emit failed(url);
            return;
        }
        emit loaded(url);
    });
    watcher->setFuture(QtConcurrent::run(m_decode, url.toLocalFile()));
    return false;
}
