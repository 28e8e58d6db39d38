#pragma once

#include "CancellationToken.h"
#include "CloudKitManager.h"
#include "ScoreWriteCounts.h"
#include "VistrelScoreWriter.h"

#include <functional>
#include <qcoro/qcorotask.h>

// The one-off job that scores vistrels from the legacy "Users" records of the given users, each
// reference counted (library 1, favourites 2), and writes the scores. No cache, no incremental mode.
class TemporaryPopularityCalculator {
public:
    using Progress = std::function<void(const QString&)>;
    using Scores = VistrelScoreWriter::Scores;

    explicit TemporaryPopularityCalculator(CloudKitManager& manager = CloudKitManager::shared());
    virtual ~TemporaryPopularityCalculator() = default;

    CloudKitManager& manager() const { return manager_; }
    void setCancellationToken(const CancellationToken* token) { token_ = token; }

    // Returns what the writer did; fails only with a writer's whole-operation error.
    virtual QCoro::Task<ScoreWriteCounts> calculatePopularityFromUsers(const QStringList& userIds,
                                                                       const Progress& onProgress);
    virtual QCoro::Task<ScoreWriteCounts> updateVistrelScores(const Scores& scores,
                                                              const Progress& onProgress);
    virtual QCoro::Task<ScoreWriteCounts> updateVistrelScoreBatch(const QStringList& vistrelIds,
                                                                  const Scores& scores);

private:
    CloudKitManager& manager_;
    const CancellationToken* token_ = nullptr;
};
