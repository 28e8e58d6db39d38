#include "ProfileStatistics.h"

#include "CloudAsyncDatabase.h"
#include "ErrorDescriptions.h"
#include "PeriodStatsRecord.h"
#include "StandardOutput.h"
#include "UserProfileViewError.h"

#include <limits>
#include <qcoro/qcorofuture.h>

namespace {

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

qint64 saturatingMultiply(qint64 factor, qint64 value)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(factor, value, &product)) {
        return (value < 0) == (factor < 0) ? std::numeric_limits<qint64>::max()
                                           : std::numeric_limits<qint64>::min();
    }
    return product;
}

} // namespace

ProfileStatistics::ProfileStatistics(CloudAsyncDatabase& database, StatsPeriodCache& cache)
    : database_(database), cache_(cache)
{
}

QCoro::Task<StatsPeriodCache::Entry> ProfileStatistics::fetchLatestPeriodStats()
{
    // Only these outlive a page that closes while its read runs.
    StatsPeriodCache& cache = cache_;
    CloudAsyncDatabase& async = database_;
    CloudDatabase& store = database_.database();
    for (;;) {
        if (std::optional<StatsPeriodCache::Entry> cached = cache.cachedStats()) {
            co_return *cached;
        }
        const std::optional<QFuture<void>> running = cache.runningRead();
        if (!running) {
            break;
        }
        // The read before this one either filled the cache or failed: then this one asks again.
        co_await *running;
    }
    const StatsPeriodCache::RunningRead reading(cache);
    // The query and the decoding on one worker: each return to the main thread waits for its frame.
    using Read = std::variant<StatsPeriodCache::Entry, std::exception_ptr>;
    // On the database's own workers: a read still running when the database goes is waited for.
    QFuture<Read> read = async.runBeside([&store]() -> Read {
        try {
            const CloudQuery query{PeriodStatsRecord::recordType(),
                                   CloudPredicate::alwaysTrue(),
                                   {CloudSortDescriptor{QStringLiteral("creationDate"), false}}};
            const CloudQueryPage page = store.query(query, std::nullopt, 1);
            if (page.matchResults.isEmpty() ||
                !std::holds_alternative<CloudRecord>(page.matchResults.first().result)) {
                throw UserProfileViewError(UserProfileViewError::noStatsPeriodFound);
            }
            const CloudRecord period = std::get<CloudRecord>(page.matchResults.first().result);
            return StatsPeriodCache::Entry{period, std::make_shared<const StatsPeriodCache::StatsMap>(
                                                       PeriodStatsRecord(period).stats())};
        } catch (...) {
            return std::current_exception();
        }
    });
    const Read result = co_await read;
    if (const auto* failure = std::get_if<std::exception_ptr>(&result)) {
        std::rethrow_exception(*failure);
    }
    const StatsPeriodCache::Entry entry = std::get<StatsPeriodCache::Entry>(result);
    cache.store(entry.period, entry.stats);
    co_return entry;
}

QCoro::Task<ProfileStatistics::Result> ProfileStatistics::calculate(Inputs inputs)
{
    if (inputs.vistrelIDs.isEmpty()) {
        co_return compute(inputs, nullptr);
    }
    try {
        const StatsPeriodCache::Entry entry = co_await fetchLatestPeriodStats();
        co_return compute(inputs, entry.stats.get());
    } catch (const std::exception& error) {
        StandardOutput::print(QStringLiteral("Failed to calculate stats: ") + description(error));
        const bool noPeriod = dynamic_cast<const UserProfileViewError*>(&error) != nullptr;
        Result fallback = compute(inputs, nullptr);
        fallback.points = saturatingAdd(saturatingMultiply(50, inputs.submissionCount), fallback.points);
        // No period at all is a complete answer: nothing was liked or downloaded yet.
        fallback.complete = noPeriod;
        co_return fallback;
    }
}

ProfileStatistics::Result ProfileStatistics::compute(const Inputs& inputs,
                                                     const StatsPeriodCache::StatsMap* period)
{
    Result result;
    result.libraryCount = inputs.libraryCount;
    result.favoritesCount = inputs.favoritesCount;
    const qint64 own = saturatingAdd(inputs.libraryCount, inputs.favoritesCount);
    if (!period) {
        result.points = own;
        return result;
    }
    for (const QString& id : inputs.vistrelIDs) {
        const auto stats = period->constFind(id);
        if (stats != period->cend()) {
            result.likes = saturatingAdd(result.likes, stats->favoritesCount);
            result.downloads = saturatingAdd(result.downloads, stats->libraryCount);
        }
    }
    qint64 points = saturatingMultiply(50, inputs.submissionCount);
    points = saturatingAdd(points, saturatingMultiply(10, result.likes));
    points = saturatingAdd(points, saturatingMultiply(5, result.downloads));
    result.points = saturatingAdd(points, own);
    return result;
}
