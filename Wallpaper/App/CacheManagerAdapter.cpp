#include "CacheManagerAdapter.h"

#include "CacheManager.h"

QCoro::Task<QUrl> CacheManagerAdapter::playableURL(PlaylistItem item)
{
    co_return QUrl::fromLocalFile(co_await cache_.playableURL(std::move(item)));
}
