#include "PopularityCalculator.h"

#include "AppLogger.h"
#include "ErrorText.h"
#include "StandardOutput.h"
#include "UserProfileRecord.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <qcoro/qcorofuture.h>
#include <variant>

namespace {

const QString libraryKey = QStringLiteral("library");
const QString favoritesKey = QStringLiteral("favorites");

QSet<QString> asSet(const QStringList& names)
{
    return QSet<QString>(names.cbegin(), names.cend());
}

// Adds `delta` to one count of a vistrel, never going below 0.
void move(QHash<QString, AdminCatalogCache::EngagementStats>& stats, const QString& vistrelId, bool favorite,
          qint64 delta)
{
    AdminCatalogCache::EngagementStats& entry = stats[vistrelId];
    qint64& count = favorite ? entry.favoritesCount : entry.libraryCount;
    count = std::max<qint64>(0, count + delta);
    entry.libraryCount = std::max<qint64>(0, entry.libraryCount);
    entry.favoritesCount = std::max<qint64>(0, entry.favoritesCount);
}

// The cache file written under its temporary name, or why it could not be.
using Encoding = std::variant<std::shared_ptr<AdminCatalogCache::Replacement>, std::exception_ptr>;

qint64 score(const AdminCatalogCache::EngagementStats& stats)
{
    return stats.libraryCount + 2 * stats.favoritesCount;
}

// The record's two lists as numbers in `names`.
EngagementSnapshots::Entry engagementIds(const CloudRecord& record, VistrelNameTable& names)
{
    return EngagementSnapshots::compact({PopularityCalculator::referencedRecordNames(record, libraryKey),
                                         PopularityCalculator::referencedRecordNames(record, favoritesKey)},
                                        names);
}

void appendEngagement(PopularityCalculator::Profiles& profiles, const CloudRecord& record)
{
    profiles.list.append({record.recordID().recordName, record.modificationDate(),
                          engagementIds(record, profiles.vistrelNames)});
}

} // namespace

PopularityCalculator::PopularityCalculator(CloudKitManager& manager, AdminCatalogCache& cache,
                                           double incrementalOverlap, Clock& clock)
    : manager_(manager), cache_(cache), incrementalOverlap_(incrementalOverlap), clock_(clock)
{
}

QStringList PopularityCalculator::referencedRecordNames(const CloudRecord& record, const QString& key)
{
    QStringList names;
    if (const auto references = record.get<QList<CloudReference>>(key)) {
        // Sorted, then each kept once: cheaper than a set for a list of a few dozen.
        names.reserve(references->size());
        for (const CloudReference& reference : *references) {
            names.append(reference.recordID.recordName);
        }
        names.sort();
        names.erase(std::unique(names.begin(), names.end()), names.end());
    }
    return names;
}

PopularityCalculator::Profiles PopularityCalculator::engagementOf(const QList<CloudRecord>& records)
{
    Profiles profiles;
    profiles.list.reserve(records.size());
    for (const CloudRecord& record : records) {
        appendEngagement(profiles, record);
    }
    return profiles;
}

QDateTime PopularityCalculator::watermark(const Profiles& profiles, const QDateTime& readStart) const
{
    // A profile changed while a long read went on may have been read before its change: read it again.
    const std::optional<QDateTime> latest = latestModificationDate(profiles);
    return latest && *latest < readStart ? *latest : readStart;
}

QCoro::Task<ScoreWriteCounts> PopularityCalculator::updatePopularityScores(const Progress& onProgress)
{
    const Progress report = onProgress;
    StandardOutput::print(QStringLiteral("📊 Starting popularity calculation..."));
    report(QStringLiteral("Starting popularity calculation..."));
    try {
        const std::unique_ptr<AdminCatalogCache::Lock> lock =
            cache_.lockJob(AdminCatalogCache::Job::engagementAggregation);
        const AdminCatalogCache::BuildState state =
            cache_.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile());
        AdminCatalogCache::EngagementCache engagement =
            cache_.load(AdminCatalogCache::EngagementCache{}, AdminCatalogCache::engagementCacheFile());

        ScoreWriteCounts counts;
        QDateTime newWatermark;
        bool needsFullRebuild = true;
        if (state.lastUserProfileProcessedAt && !engagement.userSnapshots.isEmpty()) {
            std::optional<QString> incrementalError;
            try {
                const QDateTime start =
                    state.lastUserProfileProcessedAt->addMSecs(qint64(-incrementalOverlap_ * 1000));
                report(QStringLiteral("Fetching changed user profiles..."));
                const QDateTime readStart = clock_.now();
                auto reading = fetchUserProfiles(start, report);
                const Profiles changed = co_await reading;
                StandardOutput::print(QStringLiteral("📊 Found %1 changed user profiles").arg(changed.size()));
                report(QStringLiteral("Found %1 changed user profiles").arg(changed.size()));
                // Taken over whole: a full rebuild after a failure reads the cache again.
                auto applying = applyIncrementalEngagementUpdate(changed, std::move(engagement), report);
                counts = co_await applying;
                newWatermark = watermark(changed, readStart);
                needsFullRebuild = false;
            } catch (const CancelledError&) {
                throw;
            } catch (const std::exception& error) {
                incrementalError = errorText(error);
            }
            if (incrementalError) {
                AppLogger::warning(
                    QStringLiteral("Incremental UserProfile query failed; falling back to full "
                                   "engagement rebuild. Error: ") +
                    *incrementalError);
                report(QStringLiteral("Incremental query failed, running full engagement rebuild..."));
            }
        } else {
            if (state.lastUserProfileProcessedAt) {
                AppLogger::warning(
                    QStringLiteral("Local engagement cache is missing; running full engagement rebuild."));
            }
            report(QStringLiteral("Bootstrapping engagement aggregation..."));
        }
        if (needsFullRebuild) {
            // The full rebuild reads what it needs of the old cache itself.
            engagement = {};
            auto rebuilding = runFullRebuild(report);
            const std::pair<ScoreWriteCounts, QDateTime> rebuilt = co_await rebuilding;
            counts = rebuilt.first;
            newWatermark = rebuilt.second;
        }

        cache_.saveBuildStateDate(AdminCatalogCache::BuildStateDate::lastUserProfileProcessedAt,
                                  newWatermark);
        StandardOutput::print(QStringLiteral("✅ Popularity calculation complete!"));
        report(QStringLiteral("Popularity calculation complete!"));
        co_return counts;
    } catch (const std::exception& error) {
        StandardOutput::print(QStringLiteral("❌ Popularity calculation failed:"));
        CloudKitManager::logError(error, QStringLiteral("updatePopularityScores"));
        throw;
    }
}

QCoro::Task<std::pair<ScoreWriteCounts, QDateTime>>
PopularityCalculator::runFullRebuild(const Progress& onProgress)
{
    const Progress report = onProgress;
    const QDateTime readStart = clock_.now();
    auto reading = fetchUserProfiles(std::nullopt, report);
    const Profiles profiles = co_await reading;
    auto rebuilding = rebuildEngagementAggregation(profiles, report);
    const ScoreWriteCounts counts = co_await rebuilding;
    co_return std::pair<ScoreWriteCounts, QDateTime>(counts, watermark(profiles, readStart));
}

QCoro::Task<PopularityCalculator::Profiles>
PopularityCalculator::fetchUserProfiles(const std::optional<QDateTime>& modifiedAfter,
                                        const Progress& onProgress)
{
    const std::optional<QDateTime> after = modifiedAfter;
    const Progress report = onProgress;
    CloudQuery query;
    query.recordType = UserProfileRecord::recordType();
    if (after) {
        query.predicate = CloudPredicate::compare(QStringLiteral("modificationDate"),
                                                  CloudPredicate::Operator::greater, CloudValue(*after));
        query.sortDescriptors = {CloudSortDescriptor{QStringLiteral("modificationDate"), true}};
    } else {
        query.sortDescriptors = {CloudSortDescriptor{QStringLiteral("creationDate"), true}};
    }
    // Each page is read into the profiles' engagement and let go: the records of every profile at
    // once would take gigabytes.
    Profiles profiles;
    std::optional<CloudQueryCursor> cursor;
    for (int batch = 1;; ++batch) {
        report(QStringLiteral("Fetching user profiles (batch %1)...").arg(batch));
        auto fetching = fetchUsersBatch(cursor, query);
        const UserProfilePage page = co_await fetching;
        for (const CloudRecord& record : page.records) {
            appendEngagement(profiles, record);
        }
        if (!page.cursor) {
            co_return profiles;
        }
        cursor = page.cursor;
    }
}

QCoro::Task<PopularityCalculator::UserProfilePage>
PopularityCalculator::fetchUsersBatch(const std::optional<CloudQueryCursor>& cursor, const CloudQuery& query)
{
    const std::optional<CloudQueryCursor> from = cursor;
    const CloudQuery matching = query;
    const QStringList keys{libraryKey, favoritesKey};
    CancellationToken::check(token_);
    try {
        CloudQueryPage page;
        if (from) {
            auto fetching = manager_.database().query(*from, keys, profilePageSize);
            page = co_await fetching;
        } else {
            auto fetching = manager_.database().query(matching, keys, profilePageSize);
            page = co_await fetching;
        }
        UserProfilePage result;
        result.cursor = page.cursor;
        QHash<CloudRecordID, CloudError> failures;
        for (const CloudRecordResult& one : page.matchResults) {
            if (const auto* record = std::get_if<CloudRecord>(&one.result)) {
                result.records.append(*record);
            } else {
                const CloudError& error = std::get<CloudError>(one.result);
                StandardOutput::print(QStringLiteral("⚠️ Error fetching individual user profile: ") +
                                      error.localizedDescription());
                failures.insert(one.recordID, error);
            }
        }
        StandardOutput::print(QStringLiteral("📊 Fetched %1 user profiles").arg(result.records.size()));
        if (!failures.isEmpty()) {
            StandardOutput::print(
                QStringLiteral("⚠️ %1 records failed to fetch in this batch").arg(failures.size()));
            // Counting without these users would score wrongly and move the watermark past them.
            QStringList names;
            for (auto it = failures.cbegin(); it != failures.cend(); ++it) {
                names.append(it.key().recordName);
            }
            names.sort();
            CloudError failed(CloudError::Code::partialFailure,
                              QStringLiteral("%1 user profiles could not be read: %2")
                                  .arg(failures.size())
                                  .arg(names.join(QStringLiteral(", "))));
            failed.setPartialErrors(failures);
            throw failed;
        }
        co_return result;
    } catch (const std::exception& error) {
        StandardOutput::print(QStringLiteral("❌ UserProfile query failed:"));
        CloudKitManager::logError(error, QStringLiteral("fetchUsersBatch"), UserProfileRecord::recordType());
        throw;
    }
}

QCoro::Task<ScoreWriteCounts> PopularityCalculator::rebuildEngagementAggregation(const Profiles& profiles,
                                                                                 const Progress& onProgress)
{
    const Profiles records = profiles;
    const Progress report = onProgress;
    const qsizetype n = records.size();
    StandardOutput::print(QStringLiteral("📊 Rebuilding engagement aggregation from %1 profiles").arg(n));
    report(QStringLiteral("Analyzing all user engagement..."));
    // Counted by number, then named once per vistrel.
    AdminCatalogCache::EngagementCache rebuilt;
    rebuilt.userSnapshots = EngagementSnapshots(records.vistrelNames);
    rebuilt.userSnapshots.reserve(n);
    std::vector<AdminCatalogCache::EngagementStats> counted(size_t(records.vistrelNames.size()));
    qint64 libraryTotal = 0;
    qint64 favoritesTotal = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const ProfileEngagement& profile = records[i];
        const EngagementSnapshots::Entry& entry = profile.engagement;
        libraryTotal += entry.librarySize;
        favoritesTotal += entry.ids.size() - entry.librarySize;
        for (qsizetype k = 0; k < entry.ids.size(); ++k) {
            AdminCatalogCache::EngagementStats& stats = counted[size_t(entry.ids[k])];
            ++(k < entry.librarySize ? stats.libraryCount : stats.favoritesCount);
        }
        rebuilt.userSnapshots.insertEntry(profile.recordName, entry);
        if ((i + 1) % 100 == 0) {
            report(QStringLiteral("Processed %1/%2 user profiles...").arg(i + 1).arg(n));
        }
    }
    rebuilt.vistrelStats.reserve(qsizetype(counted.size()));
    for (size_t id = 0; id < counted.size(); ++id) {
        if (counted[id].libraryCount > 0 || counted[id].favoritesCount > 0) {
            rebuilt.vistrelStats.insert(records.vistrelNames.name(qint32(id)), counted[id]);
        }
    }
    counted = {};

    // Only the counts of the previous cache matter here.
    const AdminCatalogCache::EngagementCounts previous =
        cache_.load(AdminCatalogCache::EngagementCounts{}, AdminCatalogCache::engagementCacheFile());
    Scores scores;
    scores.reserve(rebuilt.vistrelStats.size());
    for (auto it = rebuilt.vistrelStats.cbegin(); it != rebuilt.vistrelStats.cend(); ++it) {
        scores.insert(it.key(), score(*it));
    }
    for (auto it = previous.vistrelStats.cbegin(); it != previous.vistrelStats.cend(); ++it) {
        if (!rebuilt.vistrelStats.contains(it.key())) {
            scores.insert(it.key(), 0);
        }
    }
    StandardOutput::print(QStringLiteral("📊 Statistics:"));
    StandardOutput::print(QStringLiteral("   - Total library entries: %1").arg(libraryTotal));
    StandardOutput::print(QStringLiteral("   - Total favorites: %1").arg(favoritesTotal));
    StandardOutput::print(
        QStringLiteral("   - Unique vistrels with engagement: %1").arg(rebuilt.vistrelStats.size()));
    auto saving = saveScoresAndCache(scores, rebuilt, report);
    co_return co_await saving;
}

QCoro::Task<ScoreWriteCounts> PopularityCalculator::applyIncrementalEngagementUpdate(
    const Profiles& profiles, AdminCatalogCache::EngagementCache cache, const Progress& onProgress)
{
    const Profiles records = profiles;
    const Progress report = onProgress;
    // Changed in place: a copy of every user's snapshot would be made at the first change.
    AdminCatalogCache::EngagementCache updated = std::move(cache);
    const qsizetype n = records.size();
    if (n == 0) {
        report(QStringLiteral("No changed user profiles to process"));
        co_return ScoreWriteCounts{};
    }
    QSet<QString> touched;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& name = records[i].recordName;
        const AdminCatalogCache::UserEngagementSnapshot old = updated.userSnapshots.value(name);
        const AdminCatalogCache::UserEngagementSnapshot changed = records.snapshot(i);
        const QStringList& newLibrary = changed.libraryIds;
        const QStringList& newFavorites = changed.favoriteIds;
        const QSet<QString> oldLibrarySet = asSet(old.libraryIds);
        const QSet<QString> oldFavoritesSet = asSet(old.favoriteIds);
        const QSet<QString> newLibrarySet = asSet(newLibrary);
        const QSet<QString> newFavoritesSet = asSet(newFavorites);
        const auto apply = [&](const QSet<QString>& from, const QSet<QString>& without, bool favorite,
                               qint64 delta) {
            for (const QString& id : from) {
                if (!without.contains(id)) {
                    move(updated.vistrelStats, id, favorite, delta);
                    touched.insert(id);
                }
            }
        };
        apply(newLibrarySet, oldLibrarySet, false, +1);
        apply(oldLibrarySet, newLibrarySet, false, -1);
        apply(newFavoritesSet, oldFavoritesSet, true, +1);
        apply(oldFavoritesSet, newFavoritesSet, true, -1);
        updated.userSnapshots.insert(name, changed);
        if ((i + 1) % 100 == 0) {
            report(QStringLiteral("Processed %1/%2 changed profiles...").arg(i + 1).arg(n));
        }
    }
    Scores scores;
    for (const QString& id : std::as_const(touched)) {
        const auto entry = updated.vistrelStats.constFind(id);
        if (entry == updated.vistrelStats.constEnd()) {
            continue;
        }
        scores.insert(id, score(*entry));
        if (entry->libraryCount == 0 && entry->favoritesCount == 0) {
            updated.vistrelStats.remove(id);
        }
    }
    StandardOutput::print(
        QStringLiteral("📊 Incremental engagement update touched %1 vistrels").arg(touched.size()));
    auto saving = saveScoresAndCache(scores, updated, report);
    co_return co_await saving;
}

QCoro::Task<ScoreWriteCounts> PopularityCalculator::saveScoresAndCache(
    const Scores& scores, const AdminCatalogCache::EngagementCache& cache, const Progress& onProgress)
{
    const Scores map = scores;
    const AdminCatalogCache::EngagementCache counted = cache;
    const Progress report = onProgress;
    report(QStringLiteral("Saving updated vistrel popularity scores..."));
    // Encoded into the file's temporary name on another thread while the scores are written, which mostly
    // wait on the database; it is put in place, and its error thrown, only once every score is written.
    const AdminCatalogCache& files = cache_;
    const QFuture<Encoding> encoding = QtConcurrent::run([counted, &files]() -> Encoding {
        try {
            std::shared_ptr<AdminCatalogCache::Replacement> file =
                files.replace(AdminCatalogCache::engagementCacheFile());
            counted.writeBinaryPropertyList(file->device());
            return file;
        } catch (...) {
            return std::current_exception();
        }
    });
    std::exception_ptr failure;
    ScoreWriteCounts counts;
    try {
        auto writing = updateVistrelScores(map, report);
        counts = co_await writing;
    } catch (...) {
        failure = std::current_exception();
    }
    const Encoding encoded = co_await encoding;
    if (failure) {
        std::rethrow_exception(failure);
    }
    // A score that was not written keeps the old cache, so the next run writes it again.
    counts.throwIfFailed();
    if (const auto* error = std::get_if<std::exception_ptr>(&encoded)) {
        std::rethrow_exception(*error);
    }
    std::get<std::shared_ptr<AdminCatalogCache::Replacement>>(encoded)->commit();
    co_return counts;
}

std::optional<QDateTime> PopularityCalculator::latestModificationDate(const Profiles& profiles) const
{
    std::optional<QDateTime> latest;
    for (const ProfileEngagement& profile : profiles) {
        const std::optional<QDateTime>& date = profile.modificationDate;
        if (date && (!latest || *date > *latest)) {
            latest = date;
        }
    }
    return latest;
}

QCoro::Task<ScoreWriteCounts> PopularityCalculator::updateVistrelScores(const Scores& scores,
                                                                        const Progress& onProgress)
{
    // The writer keeps its own copies of the map, the callback and this batch function.
    return VistrelScoreWriter::writeAll(
        manager_.database(), scores, onProgress,
        [this, scores](const QStringList& ids) { return updateVistrelScoreBatch(ids, scores); }, token_);
}

QCoro::Task<ScoreWriteCounts> PopularityCalculator::updateVistrelScoreBatch(const QStringList& vistrelIds,
                                                                            const Scores& scores)
{
    CancellationToken::check(token_);
    // No fields are fetched, and only the score goes back over the stored record.
    return VistrelScoreWriter::writeBatch(manager_.database(), vistrelIds, scores,
                                          {QStringList{}, CloudSavePolicy::changedKeys});
}

QCoro::Task<QList<VistrelRecord>> PopularityCalculator::getTopPopularVistrels(int limit)
{
    const int wanted = std::max(limit, 0);
    AppLogger::debug(QStringLiteral("📊 Fetching top %1 popular vistrels...").arg(wanted));
    QList<VistrelRecord> vistrels;
    // The database reads a limit of 0 as its maximum; nothing was asked for.
    if (wanted > 0) {
        CancellationToken::check(token_);
        const CloudQuery query{VistrelRecord::recordType(),
                               CloudPredicate::alwaysTrue(),
                               {CloudSortDescriptor{VistrelRecord::Fields::popularityScore.key, false}}};
        CloudQueryPage page;
        try {
            auto querying = manager_.database().query(query, std::nullopt, wanted);
            page = co_await querying;
        } catch (const std::exception& error) {
            StandardOutput::print(QStringLiteral("❌ Failed to fetch top popular vistrels:"));
            CloudKitManager::logError(error, QStringLiteral("getTopPopularVistrels"),
                                      VistrelRecord::recordType());
            throw;
        }
        for (const CloudRecordResult& result : page.matchResults) {
            if (const auto* record = std::get_if<CloudRecord>(&result.result)) {
                vistrels.append(VistrelRecord(*record));
            } else {
                StandardOutput::print(QStringLiteral("⚠️ Error fetching vistrel: ") +
                                      std::get<CloudError>(result.result).localizedDescription());
            }
        }
    }
    AppLogger::debug(QStringLiteral("📊 Retrieved %1 popular vistrels").arg(vistrels.size()));
    co_return vistrels;
}

QCoro::Task<QStringList> PopularityCalculator::discoverAvailablePeriods()
{
    AppLogger::debug(QStringLiteral("📊 Discovering available periods..."));
    const CloudQuery query{PeriodStatsRecord::recordType(), CloudPredicate::alwaysTrue(), {}};
    QStringList identifiers;
    std::optional<CloudQueryCursor> cursor;
    do {
        auto fetching = fetchPeriodIdentifiersBatch(query, cursor);
        const PeriodIdentifierPage page = co_await fetching;
        identifiers += page.identifiers;
        cursor = page.cursor;
    } while (cursor);
    std::sort(identifiers.begin(), identifiers.end(), std::greater<>());
    AppLogger::debug(QStringLiteral("📊 Discovered %1 available periods").arg(identifiers.size()));
    co_return identifiers;
}

QCoro::Task<PopularityCalculator::PeriodIdentifierPage>
PopularityCalculator::fetchPeriodIdentifiersBatch(const CloudQuery& query,
                                                  const std::optional<CloudQueryCursor>& cursor)
{
    const CloudQuery matching = query;
    const std::optional<CloudQueryCursor> from = cursor;
    CancellationToken::check(token_);
    CloudQueryPage page;
    try {
        if (from) {
            auto fetching = manager_.database().query(*from, QStringList{}, periodPageSize);
            page = co_await fetching;
        } else {
            auto fetching = manager_.database().query(matching, QStringList{}, periodPageSize);
            page = co_await fetching;
        }
    } catch (const std::exception& error) {
        StandardOutput::print(QStringLiteral("❌ Period identifiers query failed:"));
        CloudKitManager::logError(error, QStringLiteral("fetchPeriodIdentifiersBatch"),
                                  PeriodStatsRecord::recordType());
        throw;
    }
    PeriodIdentifierPage result;
    result.cursor = page.cursor;
    int failures = 0;
    for (const CloudRecordResult& one : page.matchResults) {
        if (const auto* record = std::get_if<CloudRecord>(&one.result)) {
            result.identifiers.append(PeriodStatsRecord(*record).periodIdentifier());
        } else {
            StandardOutput::print(QStringLiteral("⚠️ Error fetching period identifier: ") +
                                  std::get<CloudError>(one.result).description());
            ++failures;
        }
    }
    AppLogger::debug(
        QStringLiteral("📊 Fetched %1 period identifiers in this batch").arg(result.identifiers.size()));
    if (failures > 0) {
        StandardOutput::print(QStringLiteral("⚠️ %1 records failed to fetch").arg(failures));
    }
    co_return result;
}

QCoro::Task<PeriodStatsRecord> PopularityCalculator::getPeriodStats(const QString& periodIdentifier)
{
    const QString identifier = periodIdentifier;
    AppLogger::debug(QStringLiteral("📊 Fetching period stats for ") + identifier);
    CancellationToken::check(token_);
    auto fetching = manager_.database().fetch(CloudRecordID{QStringLiteral("period-") + identifier});
    const CloudRecord record = co_await fetching;
    co_return PeriodStatsRecord(record);
}

QCoro::Task<QList<PopularityCalculator::TopEntry>>
PopularityCalculator::getTopVistrelsForPeriod(const PeriodStatsRecord& period, int limit)
{
    const PeriodStatsRecord record = period;
    const qsizetype wanted = std::max(limit, 0);
    const QString identifier = record.periodIdentifier();
    AppLogger::debug(QStringLiteral("📊 Getting top %1 vistrels for period %2").arg(wanted).arg(identifier));
    const QHash<QString, VistrelStats> stats = record.stats();
    QList<TopEntry> entries;
    entries.reserve(stats.size());
    for (auto it = stats.cbegin(); it != stats.cend(); ++it) {
        entries.append(TopEntry{it.key(), *it});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TopEntry& a, const TopEntry& b) { return a.stats.score() > b.stats.score(); });
    entries = entries.mid(0, std::min(wanted, entries.size()));
    AppLogger::debug(QStringLiteral("📊 Found %1 top vistrels for period").arg(entries.size()));
    co_return entries;
}
