#include "CacheManagerAdapter.h"

#include "CacheManager.h"

QCoro::Task<QUrl> CacheManagerAdapter::playableURL(PlaylistItem item)
{
    co_return QUrl::fromLocalFile(co_await cache_.playableURL(std::move(item)));
}

void CacheManagerAdapter::evictUnusedCopies(const PlayerConfiguration& configuration, const QSet<QUrl>& inUse)
{
    QSet<QString> files;
    for (const QUrl& url : inUse) {
        if (url.isLocalFile()) {
            files.insert(url.toLocalFile());
        }
    }
    cache_.evictUnusedCopies(configuration, files);
}
