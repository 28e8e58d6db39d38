#include "TrendingCalculator.h"

#include "AsyncRecordBatch.h"
#include "ErrorText.h"
#include "PeriodStatsRecord.h"
#include "StandardOutput.h"
#include "UserProfileRecord.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString libraryKey = QStringLiteral("library");
const QString favoritesKey = QStringLiteral("favorites");
const QString periodPrefix = QStringLiteral("period-");
const QString historyPrefix = QStringLiteral("trending-history-");
const QString legacyRecordType = QStringLiteral("PopularitySnapshot");

constexpr qint64 maximum = std::numeric_limits<qint64>::max();
constexpr qint64 minimum = std::numeric_limits<qint64>::min();

qint64 saturatedAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? (b > 0 ? maximum : minimum) : sum;
}

qint64 saturatedSubtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    return __builtin_sub_overflow(a, b, &difference) ? (b < 0 ? maximum : minimum) : difference;
}

// The engagement score, held at the 64-bit limits instead of wrapping.
qint64 engagement(const VistrelStats& stats)
{
    return saturatedAdd(stats.libraryCount, saturatedAdd(stats.favoritesCount, stats.favoritesCount));
}

qint64 scoreIn(const TrendingCalculator::Stats& stats, const QString& vistrelId)
{
    const auto entry = stats.constFind(vistrelId);
    return entry == stats.constEnd() ? 0 : engagement(*entry);
}

QHash<CloudRecordID, CloudResult<CloudRecord>> resultsByID(const QList<CloudRecordResult>& results)
{
    QHash<CloudRecordID, CloudResult<CloudRecord>> byID;
    for (const CloudRecordResult& result : results) {
        byID.insert(result.recordID, result.result);
    }
    return byID;
}

// Removes a payload file, the one written for a save or the copy a fetch made, when it goes out of scope.
class PayloadFileRemoval {
public:
    explicit PayloadFileRemoval(const std::optional<CloudAsset>& file)
        : path_(file ? file->localPath() : QString())
    {
    }
    PayloadFileRemoval(const PayloadFileRemoval&) = delete;
    PayloadFileRemoval& operator=(const PayloadFileRemoval&) = delete;
    ~PayloadFileRemoval()
    {
        if (!path_.isEmpty()) {
            QFile::remove(path_);
        }
    }

private:
    QString path_;
};

bool isUnknownItem(const CloudError& error)
{
    return error.errorCode() == CloudError::Code::unknownItem;
}

// The error's full description, as the jobs print it.
QString fullDescription(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Error*>(&error)) {
        return ours->description();
    }
    return QString::fromLocal8Bit(error.what());
}

// A decimal integer: an optional sign, then digits only.
std::optional<int> integer(const QString& text)
{
    const QStringView digits = text.startsWith('+') || text.startsWith('-') ? QStringView(text).mid(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); })) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QDateTime midnightUtc(const QDate& day)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

// Monday of ISO week 1: the week holding 4 January.
QDate firstIsoMonday(int year)
{
    const QDate fourth(year, 1, 4);
    return fourth.addDays(1 - fourth.dayOfWeek());
}

double decay(int weeksSinceShown)
{
    switch (weeksSinceShown) {
    case 1:
        return 0.1;
    case 2:
        return 0.3;
    case 3:
    case 4:
        return 0.65;
    default:
        return 1.0;
    }
}

// The nearest descriptor to `window` seconds before `from`, among the strictly earlier ones of
// another identifier; the more recent wins a tie.
std::optional<TrendingCalculator::PeriodDescriptor>
nearestEarlier(const QList<TrendingCalculator::PeriodDescriptor>& periods,
               const TrendingCalculator::PeriodDescriptor& from, double window)
{
    const QDateTime target = from.date.addMSecs(qint64(-window * 1000));
    std::optional<TrendingCalculator::PeriodDescriptor> nearest;
    qint64 nearestDistance = 0;
    for (const TrendingCalculator::PeriodDescriptor& period : periods) {
        if (period.identifier == from.identifier || period.date >= from.date) {
            continue;
        }
        const qint64 distance = std::abs(period.date.msecsTo(target));
        if (!nearest || distance < nearestDistance) {
            nearest = period;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

TrendingCalculator::TrendingCalculator(CloudKitManager& manager, AdminCatalogCache& cache, Clock& clock)
    : manager_(manager), cache_(cache), clock_(clock)
{
}

// Identifiers

QString TrendingCalculator::weekIdentifier(const QDateTime& moment)
{
    int year = 0;
    const int week = moment.toUTC().date().weekNumber(&year);
    return QString::asprintf("%04d-W%02d", year, week);
}

QString TrendingCalculator::currentDayIdentifier() const
{
    const QDate today = clock_.now().toUTC().date();
    return QString::asprintf("%04d-%02d-%02d", today.year(), today.month(), today.day());
}

QString TrendingCalculator::currentWeekIdentifier() const
{
    return weekIdentifier(clock_.now());
}

QString TrendingCalculator::previousWeekIdentifier() const
{
    return weekIdentifier(1);
}

QString TrendingCalculator::weekIdentifier(int weeksAgo) const
{
    return weekIdentifier(clock_.now().toUTC().addDays(-7 * qint64(weeksAgo)));
}

std::optional<QDateTime> TrendingCalculator::parseDayIdentifier(const QString& text) const
{
    const QStringList pieces = text.split('-', Qt::SkipEmptyParts);
    if (pieces.size() != 3) {
        return std::nullopt;
    }
    const std::optional<int> year = integer(pieces[0]);
    const std::optional<int> month = integer(pieces[1]);
    const std::optional<int> day = integer(pieces[2]);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    const QDate date(*year, *month, *day);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return midnightUtc(date);
}

std::optional<QDateTime> TrendingCalculator::parseWeekIdentifier(const QString& text) const
{
    const QStringList pieces = text.split(QStringLiteral("-W"));
    if (pieces.size() != 2) {
        return std::nullopt;
    }
    const std::optional<int> year = integer(pieces[0]);
    const std::optional<int> week = integer(pieces[1]);
    if (!year || !week || *week < 1) {
        return std::nullopt;
    }
    const QDate monday = firstIsoMonday(*year).addDays(7 * qint64(*week - 1));
    int weekYear = 0;
    if (!monday.isValid() || monday.weekNumber(&weekYear) != *week || weekYear != *year) {
        return std::nullopt;
    }
    return midnightUtc(monday);
}

QDateTime TrendingCalculator::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime TrendingCalculator::date(const QString& periodIdentifier,
                                   const std::optional<QDateTime>& fallback) const
{
    if (const std::optional<QDateTime> day = parseDayIdentifier(periodIdentifier)) {
        return *day;
    }
    if (const std::optional<QDateTime> week = parseWeekIdentifier(periodIdentifier)) {
        return *week;
    }
    return fallback.value_or(distantPast());
}

bool TrendingCalculator::precedes(const PeriodDescriptor& a, const PeriodDescriptor& b)
{
    if (a.date != b.date) {
        return a.date > b.date;
    }
    return a.identifier > b.identifier;
}

QString TrendingCalculator::periodRecordName(const QString& periodIdentifier)
{
    return periodPrefix + periodIdentifier;
}

QString TrendingCalculator::historyRecordName(const QDateTime& moment, int weeksAgo)
{
    return historyPrefix + weekIdentifier(moment.toUTC().addDays(-7 * qint64(weeksAgo)));
}

// Ranking

QList<TrendingCalculator::TrendingCandidate> TrendingCalculator::rankTrendingCandidates(
    const Stats& current, const Stats& previous, const std::optional<Stats>& beforePrevious,
    const std::optional<QSet<QString>>& allowedIDs, const History& history) const
{
    QList<TrendingSignal> signalList;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        if (allowedIDs && !allowedIDs->contains(it.key())) {
            continue;
        }
        TrendingSignal signal;
        signal.vistrelId = it.key();
        signal.currentScore = engagement(*it);
        signal.previousScore = scoreIn(previous, it.key());
        signal.rawDelta = saturatedSubtract(signal.currentScore, signal.previousScore);
        if (signal.rawDelta <= 0) {
            continue;
        }
        qint64 acceleration = signal.rawDelta;
        if (beforePrevious) {
            const qint64 priorGrowth = std::max<qint64>(
                saturatedSubtract(signal.previousScore, scoreIn(*beforePrevious, it.key())), 0);
            acceleration = std::max<qint64>(saturatedSubtract(signal.rawDelta, priorGrowth), 0);
        }
        signal.accelerationSignal = double(acceleration);
        signal.absoluteSignal = std::log1p(double(signal.rawDelta));
        signal.freshnessSignal =
            double(signal.rawDelta) /
            std::pow(double(std::max<qint64>(signal.previousScore, 0)) + freshnessBaselineStabilizer_,
                     freshnessBaselineExponent_);
        signalList.append(signal);
    }

    double absoluteMaximum = 0;
    double accelerationMaximum = 0;
    double freshnessMaximum = 0;
    for (const TrendingSignal& signal : std::as_const(signalList)) {
        absoluteMaximum = std::max(absoluteMaximum, signal.absoluteSignal);
        accelerationMaximum = std::max(accelerationMaximum, signal.accelerationSignal);
        freshnessMaximum = std::max(freshnessMaximum, signal.freshnessSignal);
    }
    const auto normalised = [](double value, double maximumValue) {
        return maximumValue > 0 ? value / maximumValue : 0.0;
    };

    QList<TrendingCandidate> candidates;
    candidates.reserve(signalList.size());
    for (const TrendingSignal& signal : std::as_const(signalList)) {
        const double a = normalised(signal.absoluteSignal, absoluteMaximum);
        const double c = normalised(signal.accelerationSignal, accelerationMaximum);
        const double f = normalised(signal.freshnessSignal, freshnessMaximum);
        const double base = (accelerationWeight_ * c + absoluteGrowthWeight_ * a) + freshnessWeight_ * f;
        const auto shown = history.constFind(signal.vistrelId);
        const double factor = shown == history.constEnd() ? 1.0 : decay(*shown);
        candidates.append(
            {signal.vistrelId, signal.currentScore, signal.previousScore, signal.rawDelta, base * factor});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const TrendingCandidate& a, const TrendingCandidate& b) {
                  if (a.effectiveScore != b.effectiveScore) {
                      return a.effectiveScore > b.effectiveScore;
                  }
                  if (a.rawDelta != b.rawDelta) {
                      return a.rawDelta > b.rawDelta;
                  }
                  return a.vistrelId < b.vistrelId;
              });
    return candidates;
}

// Statistics building

std::optional<VistrelStatsMap> TrendingCalculator::loadAggregatedEngagementStats() const
{
    const AdminCatalogCache::BuildState state =
        cache_.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile());
    if (!state.lastUserProfileProcessedAt) {
        return std::nullopt;
    }
    const AdminCatalogCache::EngagementCounts engagementCache =
        cache_.load(AdminCatalogCache::EngagementCounts{}, AdminCatalogCache::engagementCacheFile());
    if (engagementCache.vistrelStats.isEmpty()) {
        return std::nullopt;
    }
    VistrelStatsMap stats;
    for (auto it = engagementCache.vistrelStats.cbegin(); it != engagementCache.vistrelStats.cend(); ++it) {
        stats.insert(it.key(), VistrelStats{it->libraryCount, it->favoritesCount});
    }
    return stats;
}

QCoro::Task<qsizetype> TrendingCalculator::fetchAllVistrelIDs(VistrelStatsMap& stats)
{
    // The store lists names without making a record of each: pages of field-less records took ten times as
    // long, most of the snapshot job. They go straight into the map: a list of them all would be the
    // scan's largest allocation.
    qsizetype listed = 0;
    auto listing = manager_.database().visitRecordNames(VistrelRecord::recordType(),
                                                        [&stats, &listed](QUtf8StringView name) {
                                                            stats.keep(name);
                                                            ++listed;
                                                        });
    co_await listing;
    co_return listed;
}

QCoro::Task<TrendingCalculator::UserProfilePage>
TrendingCalculator::fetchUserProfileBatch(const std::optional<CloudQueryCursor>& cursor,
                                          const CloudQuery& query)
{
    auto fetching = AsyncRecordBatch::page(manager_.database(), query, cursor,
                                           QStringList{libraryKey, favoritesKey}, userProfilePageSize);
    const CloudQueryPage page = co_await fetching;
    UserProfilePage result;
    result.cursor = page.cursor;
    for (const CloudRecordResult& one : page.matchResults) {
        if (const auto* record = std::get_if<CloudRecord>(&one.result)) {
            result.records.append(*record);
        } else {
            // Counting without this profile would store too low a count for its vistrels.
            throw std::get<CloudError>(one.result);
        }
    }
    co_return result;
}

QCoro::Task<std::pair<VistrelStatsMap, qsizetype>> TrendingCalculator::countUserProfileReferences()
{
    const CloudQuery query{UserProfileRecord::recordType(), CloudPredicate::alwaysTrue(), {}};
    VistrelStatsMap counts;
    qsizetype profiles = 0;
    // The next page is read on a worker while this one is counted.
    std::optional<QCoro::Task<UserProfilePage>> fetching = fetchUserProfileBatch(std::nullopt, query);
    while (fetching) {
        const UserProfilePage page = co_await std::move(*fetching);
        fetching.reset();
        if (page.cursor) {
            fetching.emplace(fetchUserProfileBatch(page.cursor, query));
        }
        for (const CloudRecord& profile : page.records) {
            if (const auto library = profile.get<QList<CloudReference>>(libraryKey)) {
                for (const CloudReference& reference : *library) {
                    ++counts[reference.recordID.recordName].libraryCount;
                }
            }
            if (const auto favorites = profile.get<QList<CloudReference>>(favoritesKey)) {
                for (const CloudReference& reference : *favorites) {
                    ++counts[reference.recordID.recordName].favoritesCount;
                }
            }
        }
        profiles += page.records.size();
    }
    co_return std::pair<VistrelStatsMap, qsizetype>(std::move(counts), profiles);
}

QCoro::Task<VistrelStatsMap> TrendingCalculator::buildPeriodStats(const Progress& onProgress)
{
    const Progress report = onProgress;
    // The counts are kept for the listed names only, in place.
    if (std::optional<VistrelStatsMap> aggregated = loadAggregatedEngagementStats()) {
        report(QStringLiteral("Using aggregated engagement stats..."));
        const qsizetype records = aggregated->size();
        auto fetching = fetchAllVistrelIDs(*aggregated);
        co_await fetching;
        aggregated->removeUnkept();
        StandardOutput::print(QStringLiteral("📊 Built period stats from %1 aggregate records").arg(records));
        co_return std::move(*aggregated);
    }
    auto counting = countUserProfileReferences();
    std::pair<VistrelStatsMap, qsizetype> counted = co_await counting;
    StandardOutput::print(QStringLiteral("📊 Processing %1 user profiles...").arg(counted.second));
    report(QStringLiteral("Fetching all vistrel IDs..."));
    auto fetching = fetchAllVistrelIDs(counted.first);
    const qsizetype listed = co_await fetching;
    StandardOutput::print(QStringLiteral("📊 Found %1 total vistrels in CloudKit").arg(listed));
    counted.first.removeUnkept();
    co_return std::move(counted.first);
}

// Snapshot

QCoro::Task<> TrendingCalculator::createPeriodSnapshot(const std::optional<QString>& periodIdentifier,
                                                       const Progress& onProgress)
{
    const Progress report = onProgress;
    const QString identifier = periodIdentifier.value_or(currentDayIdentifier());
    StandardOutput::print(QStringLiteral("📸 Creating/updating period snapshot for: ") + identifier);
    report(QStringLiteral("Creating snapshot for %1...").arg(identifier));
    auto building = buildPeriodStats(report);
    const VistrelStatsMap stats = co_await building;
    StandardOutput::print(QStringLiteral("📸 Found %1 vistrels with stats").arg(stats.size()));

    const CloudRecordID recordID{periodRecordName(identifier)};
    auto fetching = fetchIfExists(recordID);
    const std::optional<CloudRecord> existing = co_await fetching;
    if (existing) {
        StandardOutput::print(QStringLiteral("📸 Updating existing period snapshot"));
        report(QStringLiteral("Updating existing snapshot..."));
    } else {
        StandardOutput::print(QStringLiteral("📸 Creating new period snapshot"));
        report(QStringLiteral("Creating new snapshot..."));
    }
    report(QStringLiteral("Encoding and compressing stats..."));
    PeriodStatsRecord period(existing.value_or(CloudRecord(PeriodStatsRecord::recordType(), recordID)));
    const PayloadFileRemoval fetchedCopy(period.dataFile());
    period.setStats(stats.toHash());
    report(QStringLiteral("Saving period snapshot..."));
    auto saving = savePeriod(period);
    co_await saving;
    StandardOutput::print(QStringLiteral("✅ Period snapshot saved successfully!"));
    report(QStringLiteral("Snapshot saved for %1 vistrels").arg(stats.size()));
}

// Queries

QCoro::Task<std::optional<CloudRecord>> TrendingCalculator::fetchIfExists(const CloudRecordID& recordID)
{
    const CloudRecordID id = recordID;
    try {
        auto fetching = manager_.database().fetch(id);
        co_return co_await fetching;
    } catch (const CloudError& error) {
        if (!isUnknownItem(error)) {
            throw;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<TrendingCalculator::Stats> TrendingCalculator::getPeriodStats(const QString& periodIdentifier)
{
    const CloudRecordID recordID{periodRecordName(periodIdentifier)};
    auto fetching = fetchIfExists(recordID);
    const std::optional<CloudRecord> record = co_await fetching;
    if (!record) {
        co_return Stats{};
    }
    const PeriodStatsRecord period(*record);
    const PayloadFileRemoval fetchedCopy(period.dataFile());
    co_return period.stats();
}

QCoro::Task<> TrendingCalculator::savePeriod(const PeriodStatsRecord& period)
{
    const PeriodStatsRecord record = period;
    const PayloadFileRemoval written(record.dataFile());
    auto saving = manager_.database().save(record.record());
    co_await saving;
}

QCoro::Task<QList<TrendingCalculator::PeriodDescriptor>> TrendingCalculator::discoverAvailablePeriods()
{
    QList<PeriodDescriptor> periods;
    auto paging = AsyncRecordBatch::processAllRecords(
        manager_.database(), PeriodStatsRecord::recordType(), CloudPredicate::alwaysTrue(), QStringList{},
        std::nullopt, [this, &periods](const CloudRecord& record) {
            const QString identifier = PeriodStatsRecord(record).periodIdentifier();
            periods.append({identifier, date(identifier, record.creationDate())});
        });
    co_await paging;
    std::sort(periods.begin(), periods.end(), &TrendingCalculator::precedes);
    co_return periods;
}

QCoro::Task<QStringList> TrendingCalculator::recentPeriodIdentifiers(int limit)
{
    const qsizetype wanted = std::max(limit, 0);
    auto discovering = discoverAvailablePeriods();
    const QList<PeriodDescriptor> periods = co_await discovering;
    QStringList identifiers;
    for (qsizetype i = 0; i < std::min(wanted, periods.size()); ++i) {
        identifiers.append(periods[i].identifier);
    }
    co_return identifiers;
}

QCoro::Task<std::optional<QString>> TrendingCalculator::latestPeriodIdentifier()
{
    auto listing = recentPeriodIdentifiers(1);
    const QStringList identifiers = co_await listing;
    co_return identifiers.isEmpty() ? std::nullopt : std::optional<QString>(identifiers.first());
}

QCoro::Task<QStringList> TrendingCalculator::fetchMostPopularVistrelIDs()
{
    StandardOutput::print(QStringLiteral("📊 Fetching most popular vistrel IDs (all time)"));
    auto listing = recentPeriodIdentifiers(1);
    const QStringList newest = co_await listing;
    if (newest.isEmpty()) {
        StandardOutput::print(QStringLiteral("⚠️ No period stats found"));
        co_return QStringList{};
    }
    StandardOutput::print(QStringLiteral("📊 Using period: ") + newest.first());
    auto reading = getPeriodStats(newest.first());
    const Stats stats = co_await reading;
    QList<std::pair<QString, qint64>> entries;
    entries.reserve(stats.size());
    for (auto it = stats.cbegin(); it != stats.cend(); ++it) {
        entries.append({it.key(), engagement(*it)});
    }
    // Equal scores fall back to the ID, so the same snapshot always gives the same order.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QStringList ids;
    ids.reserve(entries.size());
    for (const auto& entry : std::as_const(entries)) {
        ids.append(entry.first);
    }
    StandardOutput::print(QStringLiteral("📊 Sorted %1 vistrel IDs by popularity").arg(ids.size()));
    co_return ids;
}

QCoro::Task<QList<VistrelRecord>> TrendingCalculator::fetchMostPopularVistrels(int limit)
{
    const qsizetype wanted = std::max(limit, 0);
    StandardOutput::print(QStringLiteral("📊 Fetching most popular vistrels (all time)"));
    auto ranking = fetchMostPopularVistrelIDs();
    const QStringList ids = co_await ranking;
    QList<CloudRecordID> recordIDs;
    for (const QString& id : ids.mid(0, std::min(wanted, ids.size()))) {
        recordIDs.append(CloudRecordID{id});
    }
    StandardOutput::print(QStringLiteral("📊 Fetching %1 vistrel records in batch...").arg(recordIDs.size()));
    QList<VistrelRecord> vistrels;
    if (!recordIDs.isEmpty()) {
        auto fetching = manager_.database().fetch(recordIDs);
        const QList<CloudRecordResult> results = co_await fetching;
        const QHash<CloudRecordID, CloudResult<CloudRecord>> byID = resultsByID(results);
        for (const CloudRecordID& recordID : std::as_const(recordIDs)) {
            const auto entry = byID.constFind(recordID);
            if (entry == byID.constEnd()) {
                continue;
            }
            if (const auto* record = std::get_if<CloudRecord>(&*entry)) {
                vistrels.append(VistrelRecord(*record));
            } else {
                StandardOutput::print(
                    QStringLiteral("⚠️ Failed to fetch vistrel %1: %2")
                        .arg(recordID.recordName, std::get<CloudError>(*entry).description()));
            }
        }
    }
    StandardOutput::print(QStringLiteral("📊 Fetched %1 vistrels").arg(vistrels.size()));
    co_return vistrels;
}

// Comparison periods

QCoro::Task<TrendingCalculator::ComparisonPeriods>
TrendingCalculator::resolveComparisonPeriods(const std::optional<QString>& current,
                                             const std::optional<QString>& previous)
{
    return resolveWithWindow(current, previous, rollingWindow_);
}

QCoro::Task<TrendingCalculator::ComparisonPeriods>
TrendingCalculator::resolveWithWindow(const std::optional<QString>& current,
                                      const std::optional<QString>& previous, double window)
{
    const std::optional<QString> given = current;
    const std::optional<QString> givenPrevious = previous;
    if (given) {
        co_return ComparisonPeriods{given, givenPrevious.value_or(previousWeekIdentifier()), std::nullopt};
    }
    auto discovering = discoverAvailablePeriods();
    const QList<PeriodDescriptor> periods = co_await discovering;
    if (periods.isEmpty()) {
        StandardOutput::print(QStringLiteral("⚠️ No period snapshots found"));
        co_return ComparisonPeriods{};
    }
    const PeriodDescriptor& latest = periods.first();
    const std::optional<PeriodDescriptor> previousPeriod = nearestEarlier(periods, latest, window);
    std::optional<QString> beforePrevious;
    if (previousPeriod) {
        if (const auto before = nearestEarlier(periods, *previousPeriod, window)) {
            beforePrevious = before->identifier;
        }
    }
    co_return ComparisonPeriods{latest.identifier,
                                previousPeriod ? previousPeriod->identifier : previousWeekIdentifier(),
                                beforePrevious};
}

// History

QCoro::Task<TrendingCalculator::History> TrendingCalculator::fetchTrendingHistory(const QDateTime& relativeTo)
{
    const QDateTime moment = relativeTo;
    QList<CloudRecordID> recordIDs;
    for (int weeksAgo = 1; weeksAgo <= 4; ++weeksAgo) {
        recordIDs.append(CloudRecordID{historyRecordName(moment, weeksAgo)});
    }
    auto fetching = manager_.database().fetch(recordIDs);
    const QList<CloudRecordResult> results = co_await fetching;
    const QHash<CloudRecordID, CloudResult<CloudRecord>> byID = resultsByID(results);
    History history;
    for (int weeksAgo = 1; weeksAgo <= 4; ++weeksAgo) {
        const auto entry = byID.constFind(recordIDs[weeksAgo - 1]);
        if (entry == byID.constEnd()) {
            continue;
        }
        if (const auto* error = std::get_if<CloudError>(&*entry)) {
            if (isUnknownItem(*error)) {
                continue;
            }
            throw *error;
        }
        for (const CloudReference& reference :
             TrendingHistoryRecord(std::get<CloudRecord>(*entry)).vistrels()) {
            history.insert(reference.recordID.recordName,
                           history.value(reference.recordID.recordName, weeksAgo));
        }
    }
    co_return history;
}

QCoro::Task<TrendingHistoryRecord>
TrendingCalculator::saveTrendingHistory(const QList<CloudReference>& vistrels, const QDateTime& moment)
{
    const QList<CloudReference> shelf = vistrels;
    const CloudRecordID recordID{historyRecordName(moment, 0)};
    auto fetching = fetchIfExists(recordID);
    const std::optional<CloudRecord> existing = co_await fetching;
    TrendingHistoryRecord record(
        existing.value_or(CloudRecord(TrendingHistoryRecord::recordType(), recordID)));
    record.setVistrels(shelf);
    co_return record;
}

// Trending computation

QCoro::Task<std::optional<QList<TrendingCalculator::TrendingCandidate>>>
TrendingCalculator::rankedCandidates(const ComparisonPeriods& periods,
                                     const std::optional<QSet<QString>>& allowedIDs, const QString& opening)
{
    const ComparisonPeriods resolved = periods;
    const std::optional<QSet<QString>> allowed = allowedIDs;
    if (!resolved.current) {
        co_return std::nullopt;
    }
    const QString current = *resolved.current;
    const QString previous = resolved.previous.value_or(previousWeekIdentifier());
    StandardOutput::print(QStringLiteral("📊 %1 for %2 vs %3").arg(opening, current, previous));
    auto readingCurrent = getPeriodStats(current);
    const Stats currentStats = co_await readingCurrent;
    auto readingPrevious = getPeriodStats(previous);
    const Stats previousStats = co_await readingPrevious;
    StandardOutput::print(
        QStringLiteral("📊 Current period (%1): %2 vistrels").arg(current).arg(currentStats.size()));
    StandardOutput::print(
        QStringLiteral("📊 Previous period (%1): %2 vistrels").arg(previous).arg(previousStats.size()));
    if (currentStats.isEmpty()) {
        StandardOutput::print(QStringLiteral("⚠️ No current stats data found for period ") + current);
        co_return std::nullopt;
    }
    std::optional<Stats> beforePreviousStats;
    if (resolved.beforePrevious) {
        auto reading = getPeriodStats(*resolved.beforePrevious);
        beforePreviousStats = co_await reading;
    }
    auto readingHistory = fetchTrendingHistory(clock_.now());
    const History history = co_await readingHistory;
    StandardOutput::print(
        QStringLiteral("📊 Applying history decay to %1 previously-published vistrels").arg(history.size()));
    const QList<TrendingCandidate> candidates =
        rankTrendingCandidates(currentStats, previousStats, beforePreviousStats, allowed, history);
    StandardOutput::print(
        QStringLiteral("📊 Found %1 vistrels with positive freshness candidates").arg(candidates.size()));
    co_return candidates;
}

QCoro::Task<QStringList> TrendingCalculator::rankedIDs(const ComparisonPeriods& periods)
{
    auto ranking = rankedCandidates(periods, std::nullopt, QStringLiteral("Calculating trending IDs"));
    const std::optional<QList<TrendingCandidate>> candidates = co_await ranking;
    QStringList ids;
    for (const TrendingCandidate& candidate : candidates.value_or(QList<TrendingCandidate>{})) {
        ids.append(candidate.vistrelId);
    }
    co_return ids;
}

QCoro::Task<QStringList>
TrendingCalculator::calculateTrendingVistrelIDs(const std::optional<QString>& currentPeriod,
                                                const std::optional<QString>& previousPeriod)
{
    const std::optional<QString> current = currentPeriod;
    const std::optional<QString> previous = previousPeriod;
    auto resolving = resolveComparisonPeriods(current, previous);
    const ComparisonPeriods periods = co_await resolving;
    auto ranking = rankedIDs(periods);
    co_return co_await ranking;
}

QCoro::Task<QList<TrendingCalculator::TrendingVistrel>>
TrendingCalculator::calculateTrendingVistrels(const std::optional<QString>& currentPeriod,
                                              const std::optional<QString>& previousPeriod, int limit,
                                              const std::optional<QSet<QString>>& allowedIDs)
{
    const qsizetype wanted = std::max(limit, 0);
    const std::optional<QSet<QString>> allowed = allowedIDs;
    const std::optional<QString> current = currentPeriod;
    const std::optional<QString> previous = previousPeriod;
    auto resolving = resolveComparisonPeriods(current, previous);
    const ComparisonPeriods periods = co_await resolving;
    auto ranking = rankedCandidates(periods, allowed, QStringLiteral("Calculating trending"));
    const std::optional<QList<TrendingCandidate>> candidates = co_await ranking;
    QList<TrendingVistrel> vistrels;
    if (!candidates) {
        co_return vistrels;
    }
    const QList<TrendingCandidate> kept = candidates->mid(0, std::min(wanted, candidates->size()));
    QList<CloudRecordID> recordIDs;
    for (const TrendingCandidate& candidate : kept) {
        recordIDs.append(CloudRecordID{candidate.vistrelId});
    }
    StandardOutput::print(QStringLiteral("📊 Fetching %1 vistrel records in batch...").arg(recordIDs.size()));
    auto fetching = manager_.database().fetch(recordIDs);
    const QList<CloudRecordResult> results = co_await fetching;
    const QHash<CloudRecordID, CloudResult<CloudRecord>> byID = resultsByID(results);
    for (const TrendingCandidate& candidate : kept) {
        const auto entry = byID.constFind(CloudRecordID{candidate.vistrelId});
        if (entry == byID.constEnd()) {
            continue;
        }
        if (const auto* record = std::get_if<CloudRecord>(&*entry)) {
            vistrels.append({VistrelRecord(*record), candidate.currentScore, candidate.previousScore,
                             candidate.rawDelta});
        } else {
            StandardOutput::print(QStringLiteral("⚠️ Failed to fetch vistrel %1: %2")
                                      .arg(candidate.vistrelId, std::get<CloudError>(*entry).description()));
        }
    }
    StandardOutput::print(QStringLiteral("📊 Fetched %1 trending vistrels").arg(vistrels.size()));
    co_return vistrels;
}

QCoro::Task<QStringList> TrendingCalculator::trendingVistrelIDs(TrendingWindow window)
{
    const double spacing = window == TrendingWindow::month ? monthWindow : rollingWindow_;
    auto resolving = resolveWithWindow(std::nullopt, std::nullopt, spacing);
    const ComparisonPeriods periods = co_await resolving;
    auto ranking = rankedIDs(periods);
    co_return co_await ranking;
}

// Legacy snapshots

QCoro::Task<> TrendingCalculator::migratePopularitySnapshotsToPeriodStats(const Progress& onProgress)
{
    const Progress report = onProgress;
    StandardOutput::print(QStringLiteral("🔄 Starting migration from PopularitySnapshot to PeriodStats..."));
    report(QStringLiteral("Fetching existing snapshots..."));
    QHash<QString, QList<std::pair<QString, qint64>>> byPeriod;
    qsizetype pairs = 0;
    auto paging = AsyncRecordBatch::processAllRecords(
        manager_.database(), legacyRecordType, CloudPredicate::alwaysTrue(),
        QStringList{QStringLiteral("periodIdentifier"), QStringLiteral("vistrel"), QStringLiteral("score")},
        std::nullopt, [&byPeriod, &pairs](const CloudRecord& record) {
            const auto identifier = record.get<QString>(QStringLiteral("periodIdentifier"));
            const auto vistrel = record.get<CloudReference>(QStringLiteral("vistrel"));
            const auto score = record.get<qint64>(QStringLiteral("score"));
            if (!identifier || identifier->isEmpty() || !vistrel || !score) {
                return;
            }
            byPeriod[*identifier].append({vistrel->recordID.recordName, *score});
            ++pairs;
        });
    co_await paging;
    StandardOutput::print(QStringLiteral("🔄 Found %1 unique periods to migrate").arg(byPeriod.size()));
    report(QStringLiteral("Found %1 periods with %2 total snapshots...").arg(byPeriod.size()).arg(pairs));

    QStringList identifiers = byPeriod.keys();
    identifiers.sort();
    int migrated = 0;
    for (const QString& identifier : std::as_const(identifiers)) {
        const QList<std::pair<QString, qint64>>& list = byPeriod[identifier];
        StandardOutput::print(
            QStringLiteral("🔄 Migrating period: %1 (%2 vistrels)").arg(identifier).arg(list.size()));
        report(QStringLiteral("Migrating period %1 with %2 vistrels...").arg(identifier).arg(list.size()));
        const CloudRecordID recordID{periodRecordName(identifier)};
        auto checking = fetchIfExists(recordID);
        const std::optional<CloudRecord> existing = co_await checking;
        if (existing) {
            StandardOutput::print(
                QStringLiteral("ℹ️ PeriodStats already exists for %1, skipping").arg(identifier));
            report(QStringLiteral("Period %1 already migrated, skipping...").arg(identifier));
            continue;
        }
        std::optional<QString> failure;
        std::optional<QString> failureText;
        try {
            Stats stats;
            for (const auto& [vistrelId, score] : list) {
                stats.insert(vistrelId, VistrelStats{score, 0});
            }
            PeriodStatsRecord record(CloudRecord(PeriodStatsRecord::recordType(), recordID));
            record.setStats(stats);
            auto saving = savePeriod(record);
            co_await saving;
        } catch (const std::exception& error) {
            failure = fullDescription(error);
            failureText = errorText(error);
        }
        if (failure) {
            StandardOutput::print(
                QStringLiteral("⚠️ Failed to migrate period %1: %2").arg(identifier, *failure));
            report(QStringLiteral("Failed to migrate %1: %2").arg(identifier, *failureText));
            continue;
        }
        ++migrated;
        StandardOutput::print(QStringLiteral("✅ Successfully migrated period: ") + identifier);
    }
    StandardOutput::print(QStringLiteral("✅ Migration complete! Migrated %1 periods").arg(migrated));
    report(QStringLiteral("Migration complete! Migrated %1 of %2 periods")
               .arg(migrated)
               .arg(identifiers.size()));
}
