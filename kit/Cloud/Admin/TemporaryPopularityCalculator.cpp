#include "TemporaryPopularityCalculator.h"

#include "StandardOutput.h"

#include <algorithm>

TemporaryPopularityCalculator::TemporaryPopularityCalculator(CloudKitManager& manager) : manager_(manager) {}

QCoro::Task<ScoreWriteCounts>
TemporaryPopularityCalculator::calculatePopularityFromUsers(const QStringList& userIds,
                                                            const Progress& onProgress)
{
    const QStringList users = userIds;
    const Progress report = onProgress;
    const qsizetype n = users.size();
    StandardOutput::print(
        QStringLiteral("📊 Starting Users-based popularity calculation for %1 users...").arg(n));
    report(QStringLiteral("Starting calculation from Users records..."));
    Scores scores;
    qint64 found = 0;
    qint64 notFound = 0;
    qint64 libraryTotal = 0;
    qint64 favoritesTotal = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& user = users[i];
        CancellationToken::check(token_);
        std::optional<CloudRecord> record;
        std::optional<CloudError> failure;
        try {
            auto fetching = manager_.database().fetch(CloudRecordID{user});
            record = co_await fetching;
        } catch (const CloudError& error) {
            failure = error;
        }
        if (!record) {
            ++notFound;
            if (failure->errorCode() == CloudError::Code::unknownItem) {
                StandardOutput::print(QStringLiteral("⚠️ No Users record for ") + user);
            } else {
                StandardOutput::print(QStringLiteral("❌ Error fetching Users record for %1: %2")
                                          .arg(user, failure->localizedDescription()));
            }
            continue;
        }
        const auto add = [&](const QString& key, qint64 weight, qint64& total) {
            if (const auto references = record->get<QList<CloudReference>>(key)) {
                total += references->size();
                for (const CloudReference& reference : *references) {
                    scores[reference.recordID.recordName] += weight;
                }
            }
        };
        add(QStringLiteral("library"), 1, libraryTotal);
        add(QStringLiteral("favorites"), 2, favoritesTotal);
        ++found;
        if ((i + 1) % 10 == 0) {
            report(QStringLiteral("Processed %1/%2 users...").arg(i + 1).arg(n));
        }
    }

    StandardOutput::print(QStringLiteral("📊 Users-based calculation complete!"));
    StandardOutput::print(QStringLiteral("   - Users found: %1").arg(found));
    StandardOutput::print(QStringLiteral("   - Users not found: %1").arg(notFound));
    StandardOutput::print(QStringLiteral("   - Total library entries: %1").arg(libraryTotal));
    StandardOutput::print(QStringLiteral("   - Total favorites: %1").arg(favoritesTotal));
    StandardOutput::print(QStringLiteral("   - Unique vistrels with engagement: %1").arg(scores.size()));
    if (!scores.isEmpty()) {
        QList<qint64> values = scores.values();
        std::sort(values.begin(), values.end(), std::greater<>());
        QStringList top;
        for (qint64 value : values.mid(0, 5)) {
            top.append(QString::number(value));
        }
        StandardOutput::print(QStringLiteral("   - Top 5 scores: [%1]").arg(top.join(QStringLiteral(", "))));
    }
    const qsizetype k = scores.size();
    report(QStringLiteral("Calculated popularity for %1 vistrels").arg(k));
    StandardOutput::print(QStringLiteral("📊 Updating vistrel records..."));
    report(QStringLiteral("Saving scores to vistrel records..."));
    auto writing = updateVistrelScores(scores, report);
    const ScoreWriteCounts counts = co_await writing;
    StandardOutput::print(QStringLiteral("✅ Popularity scores saved to database!"));
    report(QStringLiteral("Complete! Updated %1 vistrels").arg(k));
    co_return counts;
}

QCoro::Task<ScoreWriteCounts> TemporaryPopularityCalculator::updateVistrelScores(const Scores& scores,
                                                                                 const Progress& onProgress)
{
    // The writer keeps its own copies of the map, the callback and this batch function.
    return VistrelScoreWriter::writeAll(
        manager_.database(), scores, onProgress,
        [this, scores](const QStringList& ids) { return updateVistrelScoreBatch(ids, scores); }, token_);
}

QCoro::Task<ScoreWriteCounts>
TemporaryPopularityCalculator::updateVistrelScoreBatch(const QStringList& vistrelIds, const Scores& scores)
{
    CancellationToken::check(token_);
    // Whole records, saved only where the server copy is unchanged since the fetch.
    return VistrelScoreWriter::writeBatch(manager_.database(), vistrelIds, scores,
                                          {std::nullopt, CloudSavePolicy::ifServerRecordUnchanged});
}
