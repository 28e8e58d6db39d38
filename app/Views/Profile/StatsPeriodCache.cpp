#include "StatsPeriodCache.h"

#include "Clock.h"

StatsPeriodCache::StatsPeriodCache(Clock& clock) : clock_(clock) {}

StatsPeriodCache& StatsPeriodCache::shared()
{
    static StatsPeriodCache cache(Clock::system());
    return cache;
}

std::optional<StatsPeriodCache::Entry> StatsPeriodCache::cachedStats() const
{
    if (!cacheDate_ || !entry_ || !entry_->stats) {
        return std::nullopt;
    }
    const double elapsed = double(cacheDate_->msecsTo(clock_.now())) / 1000.0;
    if (elapsed < cacheDuration) {
        return entry_;
    }
    return std::nullopt;
}

void StatsPeriodCache::store(const CloudRecord& period, std::shared_ptr<const StatsMap> stats)
{
    entry_ = Entry{period, std::move(stats)};
    cacheDate_ = clock_.now();
}

StatsPeriodCache::RunningRead::RunningRead(StatsPeriodCache& cache) : cache_(cache)
{
    promise_.start();
    cache_.runningRead_ = promise_.future();
}

StatsPeriodCache::RunningRead::~RunningRead()
{
    cache_.runningRead_.reset();
    promise_.finish();
}
