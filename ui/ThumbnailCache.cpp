#include "ThumbnailCache.h"

#include <QImageReader>

QImage CachedThumbnail::image(const QSize& requested) const
{
    QMutexLocker lock(&mutex_);
    if (decoded_.isNull()) {
        QImageReader reader(path_);
        reader.setAutoTransform(true);
        reader.setDecideFormatFromContent(true);
        decoded_ = reader.read();
    }
    if (requested.isValid() && !decoded_.isNull() &&
        (requested.width() < decoded_.width() || requested.height() < decoded_.height())) {
        return decoded_.scaled(requested, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    return decoded_;
}

std::shared_ptr<const CachedThumbnail> ThumbnailCache::object(const QString& key)
{
    QMutexLocker lock(&mutex_);
    const auto found = slots_.find(key);
    if (found == slots_.end()) {
        return nullptr;
    }
    order_.splice(order_.begin(), order_, *found);
    return order_.front().entry;
}

void ThumbnailCache::insert(const QString& key, std::shared_ptr<const CachedThumbnail> entry)
{
    QMutexLocker lock(&mutex_);
    if (const auto found = slots_.find(key); found != slots_.end()) {
        totalCost_ -= (*found)->entry->cost();
        order_.erase(*found);
        slots_.erase(found);
    }
    totalCost_ += entry->cost();
    order_.push_front(Slot{key, std::move(entry)});
    slots_.insert(key, order_.begin());
    evict();
}

void ThumbnailCache::evict()
{
    // The newest entry stays even when it alone is over the cost limit.
    while (order_.size() > 1 && (int(order_.size()) > countLimit_ || totalCost_ > totalCostLimit_)) {
        totalCost_ -= order_.back().entry->cost();
        slots_.remove(order_.back().key);
        order_.pop_back();
    }
}

int ThumbnailCache::count() const
{
    QMutexLocker lock(&mutex_);
    return int(order_.size());
}

qint64 ThumbnailCache::totalCost() const
{
    QMutexLocker lock(&mutex_);
    return totalCost_;
}
