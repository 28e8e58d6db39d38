#pragma once

#include "CloudRecord.h"
#include "VistrelStats.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <memory>
#include <optional>

class Clock;

// The newest period statistics record and its decoded map, shared by every profile page of the process
// for an hour. Used on the main thread only, where each lookup and store runs whole, one after another,
// and one read of the period runs at a time.
class StatsPeriodCache {
public:
    // Marks a read of the period as running while it lives: the reads that wait for it resume at its end.
    class RunningRead {
    public:
        explicit RunningRead(StatsPeriodCache& cache);
        ~RunningRead();
        RunningRead(const RunningRead&) = delete;
        RunningRead& operator=(const RunningRead&) = delete;

    private:
        StatsPeriodCache& cache_;
        QPromise<void> promise_;
    };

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
    // The end of the read that runs, if one does.
    std::optional<QFuture<void>> runningRead() const { return runningRead_; }

private:
    Clock& clock_;
    std::optional<Entry> entry_;
    std::optional<QDateTime> cacheDate_;
    std::optional<QFuture<void>> runningRead_;
};
