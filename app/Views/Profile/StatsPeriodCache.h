#pragma once

#include "CloudRecord.h"
#include "VistrelStats.h"

#include <QHash>
#include <memory>
#include <optional>

class Clock;

// The newest period statistics record and its decoded map, shared by every profile page of the process
// for an hour. Used on the main thread only, where each lookup and store runs whole, one after another.
class StatsPeriodCache {
public:
    using StatsMap = QHash<QString, VistrelStats>;
    struct Entry {
        CloudRecord period;
        std::shared_ptr<const StatsMap> stats;
    };

    static constexpr double cacheDuration = 3600; // seconds

    explicit StatsPeriodCache(Clock& clock);
    static StatsPeriodCache& shared();

    // The pair while it is younger than an hour; a clock set back counts as fresh.
    std::optional<Entry> cachedStats() const;
    void store(const CloudRecord& period, std::shared_ptr<const StatsMap> stats);

private:
    Clock& clock_;
    std::optional<Entry> entry_;
    std::optional<QDateTime> cacheDate_;
};
