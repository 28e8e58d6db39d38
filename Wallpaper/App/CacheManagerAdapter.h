#pragma once

#include "VideoCaching.h"

class CacheManager;

// The player coordinator's view of the agent's video cache.
class CacheManagerAdapter : public VideoCaching {
public:
    explicit CacheManagerAdapter(CacheManager& cache) : cache_(cache) {}

    QCoro::Task<QUrl> playableURL(PlaylistItem item) override;
    void evictUnusedCopies(const PlayerConfiguration& configuration, const QSet<QUrl>& inUse) override;

private:
    CacheManager& cache_;
};
