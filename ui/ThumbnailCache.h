#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <list>
#include <memory>

// One cached thumbnail: its file, decoded only when first drawn, and its estimated pixel memory.
class CachedThumbnail {
public:
    CachedThumbnail(QString path, qint64 cost) : path_(std::move(path)), cost_(cost) {}
    QString path() const { return path_; }
    qint64 cost() const { return cost_; }
    // The decoded image; decoded once, from any thread. When it is larger than a non-empty `requested`,
    // its centre part with the requested aspect, scaled down to at most `requested`.
    QImage image(const QSize& requested = {}) const;

private:
    QString path_;
    qint64 cost_;
    mutable QMutex mutex_;
    mutable QImage decoded_;
};

// A thread-safe least-recently-used cache bounded by entry count and total cost.
class ThumbnailCache {
public:
    ThumbnailCache(int countLimit, qint64 totalCostLimit)
        : countLimit_(countLimit), totalCostLimit_(totalCostLimit)
    {
    }

    std::shared_ptr<const CachedThumbnail> object(const QString& key);
    void insert(const QString& key, std::shared_ptr<const CachedThumbnail> entry);
    int count() const;
    qint64 totalCost() const;
    int countLimit() const { return countLimit_; }
    qint64 totalCostLimit() const { return totalCostLimit_; }

private:
    struct Slot {
        QString key;
        std::shared_ptr<const CachedThumbnail> entry;
    };
    void evict();

    const int countLimit_;
    const qint64 totalCostLimit_;
    mutable QMutex mutex_;
    std::list<Slot> order_; // most recent first
    QHash<QString, std::list<Slot>::iterator> slots_;
    qint64 totalCost_ = 0;
};
