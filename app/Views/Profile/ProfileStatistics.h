#pragma once

#include "StatsPeriodCache.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

class CloudAsyncDatabase;

// A profile's points and counters from the newest period statistics and the profile record.
class ProfileStatistics {
public:
    struct Inputs {
        qint64 submissionCount = 0;
        QStringList vistrelIDs; // the record names of the user's published vistrels
        qint64 libraryCount = 0;
        qint64 favoritesCount = 0;
    };
    struct Result {
        qint64 points = 0;
        qint64 likes = 0;
        qint64 downloads = 0;
        qint64 libraryCount = 0;
        qint64 favoritesCount = 0;
        // False when the period could not be read: the numbers are a fallback, not the user's own.
        bool complete = true;

        bool operator==(const Result&) const = default;
    };

    explicit ProfileStatistics(CloudAsyncDatabase& database, StatsPeriodCache& cache = StatsPeriodCache::shared());

    // From the cache while fresh, else the newest "PeriodStats" record, decoded off the main thread and
    // cached. Throws the query's error, UserProfileViewError without a record, or the decoding error.
    // A read that another one waits for is not asked again: the second finds the first's result.
    QCoro::Task<StatsPeriodCache::Entry> fetchLatestPeriodStats();
    // Never throws: a failed period read prints its error and falls back to the record's own terms.
    QCoro::Task<Result> calculate(Inputs inputs);

    // The numbers for a period map, or for none (the fallback); sums and products stop at the 64-bit limits.
    static Result compute(const Inputs& inputs, const StatsPeriodCache::StatsMap* period);

private:
    CloudAsyncDatabase& database_;
    StatsPeriodCache& cache_;
};
