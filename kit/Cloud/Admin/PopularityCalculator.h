#pragma once

#include "AdminCatalogCache.h"
#include "CancellationToken.h"
#include "CloudKitManager.h"
#include "PeriodStatsRecord.h"
#include "ScoreWriteCounts.h"
#include "VistrelRecord.h"
#include "VistrelScoreWriter.h"

#include <functional>
#include <qcoro/qcorotask.h>

// Keeps every vistrel's popularity score in step with the users' libraries and favourites, from the
// changed profiles when the engagement cache allows it, else from all; and answers the read-only
// questions about stored scores and period snapshots. Runs on the main thread, one request at a time.
class PopularityCalculator {
public:
    using Progress = std::function<void(const QString&)>;
    using Scores = VistrelScoreWriter::Scores;

    struct UserProfilePage {
        QList<CloudRecord> records;
        std::optional<CloudQueryCursor> cursor;
    };
    // A profile as the aggregation reads it: the records of a read are let go page by page, and its
    // lists are numbers in the read's table of vistrel names.
    struct ProfileEngagement {
        QString recordName;
        std::optional<QDateTime> modificationDate;
        EngagementSnapshots::Entry engagement;
    };
    // The profiles of a read, in its order, with every vistrel name they reference once.
    struct Profiles {
        VistrelNameTable vistrelNames;
        QList<ProfileEngagement> list;

        qsizetype size() const { return list.size(); }
        const ProfileEngagement& operator[](qsizetype i) const { return list[i]; }
        auto begin() const { return list.cbegin(); }
        auto end() const { return list.cend(); }
        AdminCatalogCache::UserEngagementSnapshot snapshot(qsizetype i) const
        {
            return EngagementSnapshots::expand(list[i].engagement, vistrelNames);
        }
    };
    struct PeriodIdentifierPage {
        QStringList identifiers;
        std::optional<CloudQueryCursor> cursor;
    };
    struct TopEntry {
        QString vistrelId;
        VistrelStats stats;
    };

    static constexpr int profilePageSize = 100;
    static constexpr int periodPageSize = 100;

    explicit PopularityCalculator(CloudKitManager& manager = CloudKitManager::shared(),
                                  AdminCatalogCache& cache = AdminCatalogCache::shared(),
                                  double incrementalOverlap = 300, Clock& clock = Clock::system());
    virtual ~PopularityCalculator() = default;

    CloudKitManager& manager() const { return manager_; }
    AdminCatalogCache& cache() const { return cache_; }
    double incrementalOverlap() const { return incrementalOverlap_; }
    // Checked before every request; a cancelled run stops with CancelledError and saves nothing more.
    void setCancellationToken(const CancellationToken* token) { token_ = token; }

    // The run; returns what the score writer did. Holds the cache's lock from load to save.
    virtual QCoro::Task<ScoreWriteCounts> updatePopularityScores(const Progress& onProgress);
    virtual QCoro::Task<Profiles> fetchUserProfiles(const std::optional<QDateTime>& modifiedAfter,
                                                    const Progress& onProgress);
    virtual QCoro::Task<UserProfilePage> fetchUsersBatch(const std::optional<CloudQueryCursor>& cursor,
                                                         const CloudQuery& query);
    virtual QCoro::Task<ScoreWriteCounts> rebuildEngagementAggregation(const Profiles& profiles,
                                                                       const Progress& onProgress);
    virtual QCoro::Task<ScoreWriteCounts>
    applyIncrementalEngagementUpdate(const Profiles& profiles, AdminCatalogCache::EngagementCache cache,
                                     const Progress& onProgress);
    virtual std::optional<QDateTime> latestModificationDate(const Profiles& profiles) const;
    virtual QCoro::Task<ScoreWriteCounts> updateVistrelScores(const Scores& scores,
                                                              const Progress& onProgress);
    virtual QCoro::Task<ScoreWriteCounts> updateVistrelScoreBatch(const QStringList& vistrelIds,
                                                                  const Scores& scores);
    // A negative limit is taken as 0.
    virtual QCoro::Task<QList<VistrelRecord>> getTopPopularVistrels(int limit);
    virtual QCoro::Task<QStringList> discoverAvailablePeriods();
    virtual QCoro::Task<PeriodIdentifierPage>
    fetchPeriodIdentifiersBatch(const CloudQuery& query, const std::optional<CloudQueryCursor>& cursor);
    virtual QCoro::Task<PeriodStatsRecord> getPeriodStats(const QString& periodIdentifier);
    virtual QCoro::Task<QList<TopEntry>> getTopVistrelsForPeriod(const PeriodStatsRecord& period, int limit);

    // The vistrel IDs referenced under `key` ("library" or "favorites"), each once, sorted.
    static QStringList referencedRecordNames(const CloudRecord& record, const QString& key);
    // The records as the aggregation reads them, in their order.
    static Profiles engagementOf(const QList<CloudRecord>& records);

private:
    // The full read and rebuild; the watermark is the latest date read, never after the read's start.
    QCoro::Task<std::pair<ScoreWriteCounts, QDateTime>> runFullRebuild(const Progress& onProgress);
    // Writes the scores; saves the counted cache only when every score was written.
    QCoro::Task<ScoreWriteCounts> saveScoresAndCache(const Scores& scores,
                                                     const AdminCatalogCache::EngagementCache& cache,
                                                     const Progress& onProgress);
    QDateTime watermark(const Profiles& profiles, const QDateTime& readStart) const;

    CloudKitManager& manager_;
    AdminCatalogCache& cache_;
    double incrementalOverlap_;
    Clock& clock_;
    const CancellationToken* token_ = nullptr;
};
