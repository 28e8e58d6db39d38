#include "ThumbnailCache.h"

#include "ImageExtensions.h"

#include <QImageReader>
#include <algorithm>

QImage CachedThumbnail::image(const QSize& requested) const
{
    QMutexLocker lock(&mutex_);
    if (decoded_.isNull()) {
        QImageReader reader(path_);
        reader.setAutoTransform(true);
        reader.setDecideFormatFromContent(true);
        decoded_ = reader.read();
    }
    if (requested.isEmpty() || decoded_.isNull() ||
        (requested.width() >= decoded_.width() && requested.height() >= decoded_.height())) {
        return decoded_;
    }
    // The cards crop their thumbnails to fill: only the centre part with the requested aspect is shown,
    // so only that part is scaled, and never up. Scaled whole to cover the request, a very wide or tall
    // picture would become many times the requested size.
    const QSizeF shown = ImageExtensions::fillCrop(QSizeF(decoded_.size()), QSizeF(requested)).size();
    const double scale = std::min(1.0, requested.width() / shown.width());
    const QSizeF target(std::max(1.0, shown.width() * scale), std::max(1.0, shown.height() * scale));
    return ImageExtensions::resizedToFill(decoded_, target).value_or(QImage());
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
