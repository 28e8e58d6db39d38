#pragma once

#include "CancellationToken.h"
#include "CloudAsyncDatabase.h"
#include "ScoreWriteCounts.h"

#include <QHash>
#include <functional>
#include <qcoro/qcorotask.h>

// Writes a map of popularity scores into the "popularityScore" field of the "Vistrel" records, in
// batches of 100: one fetch and at most one save per batch. Both popularity jobs write through it.
class VistrelScoreWriter {
public:
    using Progress = std::function<void(const QString&)>;
    using Scores = QHash<QString, qint64>;
    using Batch = std::function<QCoro::Task<ScoreWriteCounts>(const QStringList& vistrelIds)>;

    static constexpr int batchSize = 100;

    // How a job fetches and saves the records.
    struct Settings {
        std::optional<QStringList> desiredKeys; // nothing: every field
        CloudSavePolicy savePolicy = CloudSavePolicy::changedKeys;
    };

    VistrelScoreWriter() = delete;

    // Cuts the map's keys, in the order the database keeps their records, into batches, reports each and
    // writes it through `batch`, all in one bulk run of `database`. A batch that throws ends the loop with
    // its error.
    static QCoro::Task<ScoreWriteCounts> writeAll(CloudAsyncDatabase& database, const Scores& scores,
                                                  const Progress& onProgress, const Batch& batch,
                                                  const CancellationToken* token);
    // One batch: fetch, set the scores, save. Throws when the fetch or the save fails as a whole; a
    // single record that fails is printed and counted, a vistrel without a record counted as missing.
    static QCoro::Task<ScoreWriteCounts> writeBatch(CloudAsyncDatabase& database,
                                                    const QStringList& vistrelIds, const Scores& scores,
                                                    const Settings& settings);
};
