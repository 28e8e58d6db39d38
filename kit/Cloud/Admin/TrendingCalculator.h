#pragma once

#include "AdminCatalogCache.h"
#include "Clock.h"
#include "CloudKitManager.h"
#include "PeriodStatsRecord.h"
#include "TrendingHistoryRecord.h"
#include "TrendingSource.h"
#include "VistrelRecord.h"
#include "VistrelStats.h"
#include "VistrelStatsMap.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The daily snapshots of every vistrel's counts and the trending ranking over them: which vistrels
// gain engagement fastest, damped when recent trending shelves already showed them. Periods are named
// by ISO dates and weeks in UTC. Runs on the main thread, one request at a time.
class TrendingCalculator : public TrendingSource {
public:
    using Progress = std::function<void(const QString&)>;
    using Stats = QHash<QString, VistrelStats>;
    // Vistrel ID to the number of weeks since a trending shelf last showed it, 1 to 4.
    using History = QHash<QString, int>;

    struct PeriodDescriptor {
        QString identifier;
        QDateTime date;
        bool operator==(const PeriodDescriptor&) const = default;
    };
    struct TrendingSignal {
        QString vistrelId;
        qint64 currentScore = 0;
        qint64 previousScore = 0;
        qint64 rawDelta = 0;
        double absoluteSignal = 0;
        double accelerationSignal = 0;
        double freshnessSignal = 0;
    };
    struct TrendingCandidate {
        QString vistrelId;
        qint64 currentScore = 0;
        qint64 previousScore = 0;
        qint64 rawDelta = 0;
        double effectiveScore = 0;
    };
    struct TrendingVistrel {
        VistrelRecord vistrel;
        qint64 currentScore = 0;
        qint64 previousScore = 0;
        qint64 delta = 0;
    };
    struct ComparisonPeriods {
        std::optional<QString> current;
        std::optional<QString> previous;
        std::optional<QString> beforePrevious;
        bool operator==(const ComparisonPeriods&) const = default;
    };
    struct UserProfilePage {
        QList<CloudRecord> records;
        std::optional<CloudQueryCursor> cursor;
    };

    static constexpr int userProfilePageSize = 100;
    // The spacing of the month window's compared periods: four weeks.
    static constexpr double monthWindow = 2419200;

    explicit TrendingCalculator(CloudKitManager& manager = CloudKitManager::shared(),
                                AdminCatalogCache& cache = AdminCatalogCache::shared(),
                                Clock& clock = Clock::system());
    ~TrendingCalculator() override = default;

    CloudKitManager& manager() const { return manager_; }
    AdminCatalogCache& cache() const { return cache_; }
    double rollingWindow() const { return rollingWindow_; }
    double absoluteGrowthWeight() const { return absoluteGrowthWeight_; }
    double accelerationWeight() const { return accelerationWeight_; }
    double freshnessWeight() const { return freshnessWeight_; }
    double freshnessBaselineStabilizer() const { return freshnessBaselineStabilizer_; }
    double freshnessBaselineExponent() const { return freshnessBaselineExponent_; }

    // Stores the counts of every vistrel as the period's "PeriodStats" record (today's when no
    // identifier is given), creating or updating it. Writes nothing when it throws.
    virtual QCoro::Task<> createPeriodSnapshot(const std::optional<QString>& periodIdentifier,
                                               const Progress& onProgress);
    // One entry per vistrel record: the aggregated engagement counts when built, else a profile scan.
    virtual QCoro::Task<VistrelStatsMap> buildPeriodStats(const Progress& onProgress);
    // Nothing until the popularity run has aggregated profiles and counted some vistrel.
    virtual std::optional<VistrelStatsMap> loadAggregatedEngagementStats() const;
    // Marks every vistrel record name in `stats` to stay, adding the missing ones as zeros, and returns
    // how many the database listed; a record the database cannot return fails it.
    virtual QCoro::Task<qsizetype> fetchAllVistrelIDs(VistrelStatsMap& stats);
    // Counts library and favourite references page by page; a profile that fails to arrive fails it.
    virtual QCoro::Task<std::pair<VistrelStatsMap, qsizetype>> countUserProfileReferences();
    virtual QCoro::Task<UserProfilePage> fetchUserProfileBatch(const std::optional<CloudQueryCursor>& cursor,
                                                               const CloudQuery& query);
    virtual QCoro::Task<ComparisonPeriods> resolveComparisonPeriods(const std::optional<QString>& current,
                                                                    const std::optional<QString>& previous);

    virtual QCoro::Task<QStringList>
    calculateTrendingVistrelIDs(const std::optional<QString>& currentPeriod,
                                const std::optional<QString>& previousPeriod);
    // At most `limit` (a negative one is 0) of the best candidates whose record still exists.
    virtual QCoro::Task<QList<TrendingVistrel>>
    calculateTrendingVistrels(const std::optional<QString>& currentPeriod,
                              const std::optional<QString>& previousPeriod, int limit,
                              const std::optional<QSet<QString>>& allowedIDs);
    virtual QCoro::Task<History> fetchTrendingHistory(const QDateTime& relativeTo);
    // The moment's week record, fetched or new, holding `vistrels`; the caller saves it.
    virtual QCoro::Task<TrendingHistoryRecord> saveTrendingHistory(const QList<CloudReference>& vistrels,
                                                                   const QDateTime& moment);
    // The empty map when the period has no record.
    virtual QCoro::Task<Stats> getPeriodStats(const QString& periodIdentifier);
    virtual QCoro::Task<QStringList> fetchMostPopularVistrelIDs();
    virtual QCoro::Task<QList<VistrelRecord>> fetchMostPopularVistrels(int limit);
    virtual QCoro::Task<std::optional<QString>> latestPeriodIdentifier();
    virtual QCoro::Task<QStringList> recentPeriodIdentifiers(int limit);
    // One descriptor per stored "PeriodStats" record, newest first.
    virtual QCoro::Task<QList<PeriodDescriptor>> discoverAvailablePeriods();
    // The identifier's day, else its week's Monday, else the fallback, else the distant past.
    virtual QDateTime date(const QString& periodIdentifier, const std::optional<QDateTime>& fallback) const;
    // Midnight UTC of "YYYY-MM-DD"; none for another form or a day that does not exist.
    virtual std::optional<QDateTime> parseDayIdentifier(const QString& text) const;
    // Monday 00:00 UTC of the ISO week "YYYY-Www"; none for another form or a week the year lacks.
    virtual std::optional<QDateTime> parseWeekIdentifier(const QString& text) const;
    virtual QString currentDayIdentifier() const;
    virtual QString currentWeekIdentifier() const;
    virtual QString previousWeekIdentifier() const;
    virtual QString weekIdentifier(int weeksAgo) const;
    // Makes "PeriodStats" records from the legacy "PopularitySnapshot" records, never replacing one.
    virtual QCoro::Task<> migratePopularitySnapshotsToPeriodStats(const Progress& onProgress);

    // The ISO week of the moment in UTC, "YYYY-Www".
    static QString weekIdentifier(const QDateTime& moment);
    // Newer date first; on equal dates the identifier that sorts later.
    static bool precedes(const PeriodDescriptor& a, const PeriodDescriptor& b);
    static QDateTime distantPast();
    static QString periodRecordName(const QString& periodIdentifier);
    static QString historyRecordName(const QDateTime& moment, int weeksAgo);

    // Best first; only vistrels of `current` that grew, and of `allowedIDs` when given.
    QList<TrendingCandidate> rankTrendingCandidates(const Stats& current, const Stats& previous,
                                                    const std::optional<Stats>& beforePrevious,
                                                    const std::optional<QSet<QString>>& allowedIDs,
                                                    const History& history) const;

    QCoro::Task<QStringList> trendingVistrelIDs(TrendingWindow window) override;

private:
    // The comparison periods with the stored ones spaced about `window` seconds apart.
    QCoro::Task<ComparisonPeriods> resolveWithWindow(const std::optional<QString>& current,
                                                     const std::optional<QString>& previous, double window);
    // The ranked candidates of the resolved periods; none when there is nothing to compare.
    QCoro::Task<std::optional<QList<TrendingCandidate>>>
    rankedCandidates(const ComparisonPeriods& periods, const std::optional<QSet<QString>>& allowedIDs,
                     const QString& opening);
    QCoro::Task<QStringList> rankedIDs(const ComparisonPeriods& periods);

    // The record, or nothing when the database has none by that name.
    QCoro::Task<std::optional<CloudRecord>> fetchIfExists(const CloudRecordID& recordID);

    // Saves the record, then removes the payload file its statistics went to, if any.
    QCoro::Task<> savePeriod(const PeriodStatsRecord& period);

    CloudKitManager& manager_;
    AdminCatalogCache& cache_;
    Clock& clock_;
    const double rollingWindow_ = 604800;
    const double absoluteGrowthWeight_ = 0.15;
    const double accelerationWeight_ = 0.45;
    const double freshnessWeight_ = 0.4;
    const double freshnessBaselineStabilizer_ = 25;
    const double freshnessBaselineExponent_ = 0.55;
};
