#include "CatalogAdminService.h"

#include "AppLogger.h"
#include "AsyncRecordBatch.h"
#include "CatalogAdminError.h"
#include "CloudKitError.h"
#include "CloudRecordArchive.h"
#include "CuratedListService.h"
#include "ErrorText.h"
#include "ModerationService.h"
#include "SimpleError.h"
#include "SqliteCloudFieldCodec.h"
#include "StandardOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <algorithm>

namespace {

using Definition = CatalogAdminService::SectionDefinition;
using Matcher = CatalogAdminService::SectionDefinition::Matcher;

// The keys the section rules, the exclusion set and the 4K pool read of a vistrel.
const QStringList selectionKeys{"keywords",       "tags",  "categoryIdentifier",
                                "resolutionTier", "width", "height"};

// Fetches by ID go out in batches of the database's page size.
constexpr int fetchBatchSize = CloudDatabase::maximumResults;

CloudReference referenceTo(const CloudRecordID& recordID)
{
    return CloudReference{recordID, CloudReference::Action::none};
}

QString capitalized(const QString& word)
{
    return word.left(1).toUpper() + word.mid(1);
}

qint64 valueSize(const SqliteValue& value)
{
    if (const auto* text = std::get_if<QString>(&value)) {
        return text->toUtf8().size();
    }
    if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        return bytes->size();
    }
    if (const auto* integer = std::get_if<qint64>(&value)) {
        return QByteArray::number(*integer).size();
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return QByteArray::number(*real, 'g', 17).size();
    }
    return 0;
}

} // namespace

// What the rebuild keeps of the paged records: names only, at most each definition's limit.
struct CatalogAdminService::Selection {
    qsizetype recordCount = 0;
    QHash<QString, QStringList> namesByDefinition;
    QSet<QString> excluded;
    QSet<QString> fourKPool;

    QSet<CloudRecordID> excludedIDs() const
    {
        QSet<CloudRecordID> ids;
        for (const QString& name : excluded) {
            ids.insert(CloudRecordID{name});
        }
        return ids;
    }
};

struct CatalogAdminService::BuiltSection {
    ShelfSectionRecord section;
    std::optional<TrendingHistoryRecord> history; // made for a newly built trending section
};

CatalogAdminService::CatalogAdminService(CloudKitManager& manager, AdminCatalogCache& cache, Clock& clock,
                                         QObject* parent)
    : CatalogAdminService(manager, cache, clock, std::make_unique<TrendingCalculator>(manager, cache, clock),
                          std::make_unique<PopularityCalculator>(manager, cache, 300, clock), parent)
{
}

CatalogAdminService::CatalogAdminService(CloudKitManager& manager, AdminCatalogCache& cache, Clock& clock,
                                         std::unique_ptr<TrendingCalculator> trending,
                                         std::unique_ptr<PopularityCalculator> popularity, QObject* parent)
    : QObject(parent), manager_(manager), cache_(cache), clock_(clock),
      trendingCalculator_(std::move(trending)), popularityCalculator_(std::move(popularity)),
      preload_(preloadCategories())
{
}

CatalogAdminService::~CatalogAdminService() = default;

void CatalogAdminService::setCancellationToken(const CancellationToken* token)
{
    token_ = token;
    popularityCalculator_->setCancellationToken(token);
}

QCoro::Task<> CatalogAdminService::preloadCategories()
{
    try {
        auto fetching = fetchAll<CategoryRecord>();
        categories_ = co_await fetching;
    } catch (const std::exception& error) {
        const CloudKitError mapped = CloudKitError::from(error);
        const std::optional<CloudError>& cloud = mapped.cloudError();
        if (mapped.errorCase() == CloudKitError::Case::operationFailed && cloud &&
            cloud->retryAfterSeconds()) {
            AppLogger::warning(
                QStringLiteral("Failed to preload catalog categories. CloudKit requested retry "
                               "after %1s: %2")
                    .arg(qint64(*cloud->retryAfterSeconds()))
                    .arg(mapped.description()));
        } else {
            AppLogger::warning(QStringLiteral("Failed to preload catalog categories: ") +
                               mapped.description());
        }
    }
}

void CatalogAdminService::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged(loading);
    }
}

void CatalogAdminService::checkCancelled() const
{
    CancellationToken::check(token_);
}

void CatalogAdminService::requireAccount() const
{
    if (!manager_.isAvailable()) {
        throw CloudKitError(CloudKitError::Case::accountNotAvailable);
    }
}

QList<CatalogAdminService::SectionDefinition> CatalogAdminService::sectionDefinitions() const
{
    const auto keywords = [](const QStringList& words) { return BrowseSectionQuery({}, words); };
    const auto category = [](const QString& identifier) { return BrowseSectionQuery({identifier}, {}); };
    const auto byKeywords = [&](const QString& title, const QString& identifier, const QStringList& words,
                                const QString& style, int order) {
        return SectionDefinition{title,           identifier, Matcher::byKeywords(words), 40, style,
                                 keywords(words), order};
    };
    const auto byCategory = [&](const QString& title, const QString& identifier, const QString& categoryID,
                                const QString& style, int order) {
        return SectionDefinition{
            title, identifier, Matcher::byCategory(categoryID), 40, style, category(categoryID), order};
    };
    return {
        SectionDefinition{"Popular This Week", trendingSectionID(), Matcher::trending(), 40, "hero",
                          std::nullopt, 0},
        byKeywords("Cute", "discover_cute", {"cute", "kawaii"}, "regular", 1),
        byKeywords("Cozy", "discover_cozy", {"cozy"}, "medium", 2),
        byKeywords("Nature", "discover_nature", {"nature", "forest", "outdoors"}, "medium", 3),
        byCategory("Animals", "discover_animals", "animals", "regular", 4),
        byCategory("Landscape", "discover_landscape", "landscape", "regular", 5),
        byCategory("Anime", "discover_anime", "anime", "medium", 6),
        byKeywords("Anime Girl", animeGirlSectionID(), {"anime girl"}, "regular", 7),
        byCategory("Games", "discover_games", "gaming", "regular", 8),
        byCategory("Sci-Fi", "discover_scifi", "sci-fi", "regular", 9),
        byCategory("Fantasy", "discover_fantasy", "fantasy", "medium", 10),
        byKeywords("Space", "discover_space", {"space"}, "regular", 11),
        byKeywords("Cyberpunk", "discover_cyberpunk", {"cyberpunk"}, "regular", 12),
        byCategory("Abstract", "discover_abstract", "abstract", "medium", 13),
        byCategory("Technology", "discover_technology", "technology", "medium", 14),
        byKeywords("Apple", "discover_apple", {"apple"}, "medium", 15),
        byKeywords("Frutiger Aero", "discover_frutiger_aero", {"frutiger aero", "y2k", "aquarium"}, "regular",
                   16),
    };
}

QList<CatalogAdminService::PageDefinition> CatalogAdminService::pageDefinitions() const
{
    using I = VistrelInterest;
    const QString girl = animeGirlSectionID();
    return {
        {discoverBasePageID(), "Discover", "star", {}, {}, {trendingSectionID()}},
        {"discover_interest_cute",
         capitalized("cute"),
         "heart.fill",
         {},
         {I::cute},
         {"discover_cute", "discover_cozy", "discover_animals", "discover_nature", "discover_landscape"}},
        {"discover_interest_anime",
         capitalized("anime"),
         "sparkles",
         {},
         {I::anime},
         {"discover_anime", girl, "discover_games", "discover_scifi", "discover_cyberpunk", "discover_cute",
          "discover_cozy", "discover_animals", "discover_nature", "discover_landscape"}},
        {"discover_interest_gaming",
         capitalized("gaming"),
         "gamecontroller.fill",
         {},
         {I::gaming},
         {"discover_games", "discover_scifi", "discover_cyberpunk"}},
        {"discover_interest_fantasy",
         capitalized("fantasy"),
         "wand.and.stars",
         {},
         {I::fantasy},
         {"discover_fantasy", "discover_landscape", "discover_scifi", "discover_space",
          "discover_cyberpunk"}},
        {"discover_interest_scifi",
         "Sci-Fi",
         "gyroscope",
         {},
         {I::scifi},
         {"discover_scifi", "discover_space", "discover_cyberpunk"}},
        {"discover_interest_nature",
         capitalized("nature"),
         "leaf.fill",
         {},
         {I::nature},
         {"discover_nature", "discover_animals", "discover_landscape"}},
        {"discover_interest_abstract",
         capitalized("abstract"),
         "scribble.variable",
         {},
         {I::abstract},
         {"discover_abstract", "discover_frutiger_aero", "discover_technology", "discover_apple"}},
        {"discover_interest_technology",
         capitalized("technology"),
         "cpu.fill",
         {},
         {I::technology},
         {"discover_technology", "discover_apple", "discover_frutiger_aero", "discover_abstract"}},
    };
}

bool CatalogAdminService::matches(const SectionDefinition& definition, const VistrelRecord& record,
                                  bool excluded) const
{
    if (excluded && definition.identifier != animeGirlSectionID()) {
        return false;
    }
    switch (definition.matcher.kind) {
    case Matcher::Kind::category: {
        const std::optional<QString> category = record.categoryIdentifier();
        return category && category->toLower() == definition.matcher.category.toLower();
    }
    case Matcher::Kind::keywords:
        for (const QString& keyword : record.keywords()) {
            const QString lowered = keyword.toLower();
            for (const QString& word : definition.matcher.keywords) {
                if (lowered.startsWith(word.toLower())) {
                    return true;
                }
            }
        }
        return false;
    case Matcher::Kind::trending:
    case Matcher::Kind::newest:
        return true;
    }
    return false;
}

QList<VistrelRecord> CatalogAdminService::records(const SectionDefinition& definition,
                                                  const QList<VistrelRecord>& from,
                                                  const QSet<CloudRecordID>& excluding,
                                                  const QList<VistrelRecord>& trending) const
{
    QList<VistrelRecord> chosen;
    switch (definition.matcher.kind) {
    case Matcher::Kind::newest:
        return from.mid(0, definition.limit);
    case Matcher::Kind::trending:
        for (const VistrelRecord& record : trending) {
            if (chosen.size() >= definition.limit) {
                break;
            }
            if (!excluding.contains(record.recordID())) {
                chosen.append(record);
            }
        }
        return heroOrderedRecords(chosen);
    case Matcher::Kind::category:
    case Matcher::Kind::keywords:
        for (const VistrelRecord& record : from) {
            if (chosen.size() >= definition.limit) {
                break;
            }
            if (matches(definition, record, excluding.contains(record.recordID()))) {
                chosen.append(record);
            }
        }
        return chosen;
    }
    return chosen;
}

bool CatalogAdminService::isPreferredHero(const VistrelRecord& record) const
{
    QStringList values = record.keywords() + record.tags();
    if (const std::optional<QString> category = record.categoryIdentifier()) {
        values.append(*category);
    }
    const QSet<QString> terms = preferredHeroTerms();
    for (const QString& value : values) {
        QString token;
        const QString lowered = value.toLower() + QLatin1Char(' ');
        for (const QChar character : lowered) {
            if (character.isLetterOrNumber() || character.isMark()) {
                token.append(character);
                continue;
            }
            for (const QString& term : terms) {
                if (!token.isEmpty() && token.startsWith(term)) {
                    return true;
                }
            }
            token.clear();
        }
    }
    return false;
}

QList<VistrelRecord> CatalogAdminService::heroOrderedRecords(const QList<VistrelRecord>& records) const
{
    if (records.size() <= heroSourceVistrelCount()) {
        return records;
    }
    QList<VistrelRecord> heroes;
    QSet<CloudRecordID> heroIDs;
    for (const VistrelRecord& record : records) {
        if (heroes.size() >= preferredHeroVistrelCount()) {
            break;
        }
        if (isPreferredHero(record)) {
            heroes.append(record);
            heroIDs.insert(record.recordID());
        }
    }
    for (const VistrelRecord& record : records) {
        if (heroes.size() >= heroSourceVistrelCount()) {
            break;
        }
        if (!heroIDs.contains(record.recordID())) {
            heroes.append(record);
            heroIDs.insert(record.recordID());
        }
    }
    for (const VistrelRecord& record : records) {
        if (!heroIDs.contains(record.recordID())) {
            heroes.append(record);
        }
    }
    return heroes;
}

QCoro::Task<ShelfSectionRecord> CatalogAdminService::buildCatalogSection(const QString& id,
                                                                         const QList<VistrelRecord>& vistrels)
{
    requireAccount();
    ShelfSectionRecord section(id);
    section.setIdentifier(id);
    QList<CloudReference> references;
    QJsonArray items;
    for (const VistrelRecord& record : vistrels) {
        const std::optional<QString> title = record.title();
        const std::optional<CloudReference> thumbnail = record.thumbnail();
        if (!title || title->isEmpty() || !thumbnail) {
            continue;
        }
        references.append(referenceTo(record.recordID()));
        std::optional<QByteArray> archive;
        try {
            archive = CloudRecordArchive::archive(record.record());
        } catch (const std::exception& error) {
            StandardOutput::print(QStringLiteral("Failed to archive vistrel record: ") + errorText(error));
        }
        const std::optional<CloudReference> preview = record.preview();
        items.append(
            VistrelCatalogItem(
                record.recordID().recordName, *title, thumbnail->recordID.recordName, record.version(),
                preview ? std::optional<QString>(preview->recordID.recordName) : std::nullopt, archive)
                .toJson());
    }
    section.setVistrels(references);
    if (items.isEmpty()) {
        AppLogger::warning(QStringLiteral("Built section has no items."));
    } else {
        section.setItems(QJsonDocument(items).toJson(QJsonDocument::Compact));
    }
    co_return section;
}

QCoro::Task<> CatalogAdminService::saveRecordsAtomically(const QList<CloudRecord>& records)
{
    const QList<CloudRecord> saves = records;
    checkCancelled();
    AppLogger::info(QStringLiteral("Saving %1 records...").arg(saves.size()));
    auto saving = manager_.database().modify(saves, {}, CloudSavePolicy::allKeys, true);
    const CloudModifyResult result = co_await saving;
    if (result.error) {
        throw *result.error;
    }
}

QCoro::Task<> CatalogAdminService::saveModel(const CKModel& model)
{
    const CloudRecord record = model.record();
    const CKModel saved(record);
    setLoading(true);
    try {
        auto saving = saveRecord(saved);
        co_await saving;
    } catch (...) {
        setLoading(false);
        throw;
    }
    setLoading(false);
}

QCoro::Task<QList<CloudRecord>> CatalogAdminService::fetchAllRecords(const QString& recordType)
{
    const QString type = recordType;
    QList<CloudRecord> records;
    checkCancelled();
    auto paging =
        AsyncRecordBatch::processAllRecords(manager_.database(), type, std::nullopt, std::nullopt,
                                            CloudDatabase::maximumResults, [&](const CloudRecord& record) {
                                                if (record.recordType() == type) {
                                                    records.append(record);
                                                }
                                            });
    co_await paging;
    co_return records;
}

bool CatalogAdminService::isExcluded(const VistrelRecord& record) const
{
    const QStringList normalized =
        ModerationService::normalizeTags(record.tags(), record.categoryIdentifier());
    for (const QString& tag : normalized) {
        if (tag.toLower() == QLatin1String("anime girl")) {
            return true;
        }
    }
    return false;
}

bool CatalogAdminService::isFourK(const VistrelRecord& record)
{
    if (const std::optional<QString> tier = record.resolutionTier()) {
        if (tier->compare(QLatin1String("4K"), Qt::CaseInsensitive) == 0 ||
            tier->compare(QLatin1String("5K+"), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return std::min(record.width(), record.height()) >= 2160;
}

QCoro::Task<CatalogAdminService::Selection>
CatalogAdminService::selectRecords(const QList<SectionDefinition>& definitions)
{
    QList<SectionDefinition> ruled;
    for (const SectionDefinition& definition : definitions) {
        if (definition.matcher.kind != Matcher::Kind::trending) {
            ruled.append(definition);
        }
    }
    Selection selection;
    const CloudQuery newestFirst{VistrelRecord::recordType(),
                                 CloudPredicate::alwaysTrue(),
                                 {CloudSortDescriptor{QStringLiteral("creationDate"), false}}};
    const auto select = [&](const CloudRecord& record) {
        if (record.recordType() != VistrelRecord::recordType()) {
            return;
        }
        ++selection.recordCount;
        const VistrelRecord vistrel(record);
        const QString name = vistrel.recordID().recordName;
        const bool excluded = isExcluded(vistrel);
        if (excluded) {
            selection.excluded.insert(name);
        }
        if (isFourK(vistrel)) {
            selection.fourKPool.insert(name);
        }
        for (const SectionDefinition& definition : ruled) {
            QStringList& names = selection.namesByDefinition[definition.identifier];
            if (names.size() < definition.limit && matches(definition, vistrel, excluded)) {
                names.append(name);
            }
        }
    };
    auto paging = AsyncRecordBatch::processAll(manager_.database(), newestFirst, selectionKeys,
                                               CloudDatabase::maximumResults, select, token_);
    co_await paging;
    co_return selection;
}

QCoro::Task<QHash<QString, VistrelRecord>> CatalogAdminService::fetchVistrels(const QStringList& names)
{
    QList<CloudRecordID> wanted;
    QSet<QString> seen;
    for (const QString& name : names) {
        if (!seen.contains(name)) {
            seen.insert(name);
            wanted.append(CloudRecordID{name});
        }
    }
    QHash<QString, VistrelRecord> fetched;
    for (qsizetype start = 0; start < wanted.size(); start += fetchBatchSize) {
        checkCancelled();
        const QList<CloudRecordID> batch = wanted.mid(start, fetchBatchSize);
        // No asset files: a section needs the records, never their files.
        auto fetching = manager_.database().fetch(batch, std::nullopt, CloudAssetDelivery::none());
        const QList<CloudRecordResult> results = co_await fetching;
        for (const CloudRecordResult& result : results) {
            if (const CloudRecord* record = std::get_if<CloudRecord>(&result.result)) {
                if (record->recordType() == VistrelRecord::recordType()) {
                    fetched.insert(record->recordID().recordName, VistrelRecord(*record));
                }
            } else if (std::get<CloudError>(result.result).errorCode() != CloudError::Code::unknownItem) {
                throw std::get<CloudError>(result.result);
            }
        }
    }
    co_return fetched;
}

QCoro::Task<QList<VistrelRecord>> CatalogAdminService::trendingRecords(const QSet<QString>& pool)
{
    const std::optional<QSet<QString>> allowed = pool;
    checkCancelled();
    auto calculating =
        trendingCalculator_->calculateTrendingVistrels(std::nullopt, std::nullopt, 40, allowed);
    const QList<TrendingCalculator::TrendingVistrel> trending = co_await calculating;
    QList<VistrelRecord> records;
    for (const TrendingCalculator::TrendingVistrel& entry : trending) {
        records.append(entry.vistrel);
    }
    co_return records;
}

QCoro::Task<std::optional<ShelfSectionRecord>> CatalogAdminService::storedTrendingSection()
{
    checkCancelled();
    try {
        auto fetching = manager_.database().fetch(CloudRecordID{trendingSectionID()});
        const CloudRecord record = co_await fetching;
        co_return ShelfSectionRecord(record);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QList<VistrelRecord> CatalogAdminService::chosenRecords(const SectionDefinition& definition,
                                                        const Selection& selection,
                                                        const QHash<QString, VistrelRecord>& whole,
                                                        const QList<VistrelRecord>& trending) const
{
    if (definition.matcher.kind == Matcher::Kind::trending) {
        return records(definition, {}, selection.excludedIDs(), trending);
    }
    QList<VistrelRecord> chosen;
    for (const QString& name : selection.namesByDefinition.value(definition.identifier)) {
        const auto found = whole.constFind(name);
        if (found != whole.constEnd()) {
            chosen.append(*found);
        }
    }
    return chosen;
}

QCoro::Task<CatalogAdminService::BuiltSection>
CatalogAdminService::buildDefinitionSection(const SectionDefinition& definition,
                                            const QList<VistrelRecord>& vistrels)
{
    const SectionDefinition shown = definition;
    const QList<VistrelRecord> chosen = vistrels;
    checkCancelled();
    auto building = buildCatalogSection(shown.identifier, chosen);
    ShelfSectionRecord section = co_await building;
    section.setTitle(shown.title);
    section.setStyle(shown.style);
    section.setDetailRoute(shown.browseQuery ? std::optional<QString>(shown.browseQuery->route())
                                             : std::nullopt);
    section.setDetailTitle(shown.browseQuery ? std::optional<QString>(QStringLiteral("Show All"))
                                             : std::nullopt);
    BuiltSection built{section, std::nullopt};
    if (shown.matcher.kind == Matcher::Kind::trending) {
        const QList<CloudReference> references = section.vistrels();
        const QDateTime now = clock_.now();
        checkCancelled();
        auto recording = trendingCalculator_->saveTrendingHistory(references, now);
        const TrendingHistoryRecord history = co_await recording;
        built.history = history;
    }
    co_return built;
}

qint64 CatalogAdminService::storedSize(const CloudRecord& record)
{
    qint64 size = 0;
    for (const QString& key : record.allKeys()) {
        const std::optional<CloudValue> value = record.value(key);
        if (!value) {
            continue;
        }
        const qint64 keySize = key.toUtf8().size();
        for (const SqliteCloudFieldCodec::Row& row :
             SqliteCloudFieldCodec::encode(*value, [](const CloudAsset&) { return QString(); })) {
            size += keySize + valueSize(row.value) + valueSize(row.extra);
        }
    }
    return size;
}

QCoro::Task<> CatalogAdminService::saveCatalogRecords(const QList<ShelfSectionRecord>& sections,
                                                      const QList<CatalogPageRecord>& pages,
                                                      const CatalogRecord& catalog,
                                                      const std::optional<TrendingHistoryRecord>& history)
{
    QList<CloudRecord> saves;
    for (const ShelfSectionRecord& section : sections) {
        saves.append(section.record());
    }
    for (const CatalogPageRecord& page : pages) {
        saves.append(page.record());
    }
    saves.append(catalog.record());
    if (history) {
        saves.append(history->record());
    }
    for (const CloudRecord& record : saves) {
        const qint64 size = storedSize(record);
        if (size > maximumRecordSize) {
            throw CatalogAdminError(CatalogAdminError::unprocessable,
                                    QStringLiteral("Section '%1' is too large to save (%2 bytes)")
                                        .arg(record.recordID().recordName)
                                        .arg(size));
        }
    }
    auto saving = saveRecordsAtomically(saves);
    co_await saving;
}

std::optional<CatalogPageRecord>
CatalogAdminService::makeCatalogPageRecord(const PageDefinition& definition,
                                           const QHash<QString, CloudReference>& sectionReferences,
                                           const QList<CloudReference>& leadingReferences) const
{
    QList<CloudReference> references;
    QSet<CloudRecordID> seen;
    const auto add = [&](const CloudReference& reference) {
        if (!seen.contains(reference.recordID)) {
            seen.insert(reference.recordID);
            references.append(reference);
        }
    };
    for (const CloudReference& reference : leadingReferences) {
        add(reference);
    }
    for (const QString& identifier : definition.sectionIdentifiers) {
        const auto found = sectionReferences.constFind(identifier);
        if (found != sectionReferences.constEnd()) {
            add(*found);
        }
    }
    if (references.isEmpty()) {
        return std::nullopt;
    }
    CatalogPageRecord page(definition.identifier);
    page.setIdentifier(definition.identifier);
    page.setTitle(definition.title);
    page.setSymbol(definition.symbol);
    page.setLocalizedTitleKey(definition.localizedTitleKey);
    QStringList interests;
    for (const VistrelInterest interest : definition.matchingInterests) {
        interests.append(toRaw(interest));
    }
    std::sort(interests.begin(), interests.end());
    page.setMatchingInterests(interests);
    page.setSections(references);
    return page;
}

QCoro::Task<> CatalogAdminService::rebuildCatalog(const QStringList& includingCuratedLists,
                                                  bool preserveTrending)
{
    const QStringList requested = includingCuratedLists;
    const bool preserve = preserveTrending;
    setLoading(true);
    AppLogger::info(QStringLiteral("Rebuilding catalog%1...").arg(preserve ? " (preserving trending)" : ""));
    const auto closing = qScopeGuard([this] {
        setLoading(false);
        AppLogger::info(QStringLiteral("Rebuilt catalog."));
    });
    if (!manager_.isAvailable()) {
        throw CloudKitError(CloudKitError::Case::accountNotAvailable);
    }
    try {
        const auto progress = [](const QString& message) {
            AppLogger::info(QStringLiteral("  → ") + message);
        };
        if (preserve) {
            AppLogger::info(QStringLiteral("Step 1/5: Skipping popularity scores (preserving trending)"));
            AppLogger::info(QStringLiteral("Step 2/5: Skipping trending snapshot (preserving trending)"));
        } else {
            AppLogger::info(QStringLiteral("Step 1/5: Calculating popularity scores..."));
            checkCancelled();
            auto updating = popularityCalculator_->updatePopularityScores(progress);
            co_await updating;
            AppLogger::info(QStringLiteral("✅ Popularity scores updated"));
            AppLogger::info(QStringLiteral("Step 2/5: Creating period snapshot..."));
            checkCancelled();
            auto snapshot = trendingCalculator_->createPeriodSnapshot(std::nullopt, progress);
            co_await snapshot;
            AppLogger::info(QStringLiteral("✅ Period snapshot created"));
        }

        AppLogger::info(QStringLiteral("Step 3/5: Fetching curated lists..."));
        QStringList identifiers;
        for (const QString& identifier : requested) {
            if (identifiers.contains(identifier)) {
                AppLogger::warning(
                    QStringLiteral("Curated list '%1' listed twice; using it once").arg(identifier));
            } else {
                identifiers.append(identifier);
            }
        }
        CuratedListService curated(manager_);
        QList<CuratedListRecord> lists;
        for (const QString& identifier : identifiers) {
            checkCancelled();
            auto fetching = curated.fetchCuratedList(identifier);
            const std::optional<CuratedListRecord> list = co_await fetching;
            if (list) {
                lists.append(*list);
                AppLogger::info(QStringLiteral("  → Loaded curated list: %1 (%2 items)")
                                    .arg(list->title())
                                    .arg(list->vistrels().size()));
            }
        }
        AppLogger::info(QStringLiteral("✅ Loaded %1 curated lists").arg(lists.size()));

        AppLogger::info(QStringLiteral("Step 4/5: Fetching vistrel records..."));
        QList<SectionDefinition> definitions = sectionDefinitions();
        std::stable_sort(definitions.begin(), definitions.end(),
                         [](const SectionDefinition& a, const SectionDefinition& b) {
                             return a.assemblyOrder < b.assemblyOrder;
                         });
        auto selecting = selectRecords(definitions);
        const Selection selection = co_await selecting;
        AppLogger::info(QStringLiteral("Retrieved %1 vistrel records").arg(selection.recordCount));

        std::optional<ShelfSectionRecord> existingTrending;
        if (preserve) {
            auto reading = storedTrendingSection();
            existingTrending = co_await reading;
            if (existingTrending) {
                AppLogger::info(QStringLiteral("Preserving existing trending section with %1 vistrels")
                                    .arg(existingTrending->vistrels().size()));
            } else {
                AppLogger::warning(
                    QStringLiteral("Could not fetch existing trending section - will rebuild it"));
            }
        }
        QList<VistrelRecord> trending;
        if (!existingTrending) {
            const QSet<QString> pool = selection.fourKPool - selection.excluded;
            AppLogger::info(
                QStringLiteral("Restricting trending to %1 vistrels at 4K or higher (excluding anime girl)")
                    .arg(pool.size()));
            auto calculating = trendingRecords(pool);
            trending = co_await calculating;
            AppLogger::info(QStringLiteral("Retrieved %1 trending vistrels").arg(trending.size()));
        }

        // The chosen records and the curated lists' records, fetched whole.
        QStringList wanted;
        for (const CuratedListRecord& list : lists) {
            for (const CloudReference& reference : list.vistrels()) {
                wanted.append(reference.recordID.recordName);
            }
        }
        for (const SectionDefinition& definition : definitions) {
            wanted.append(selection.namesByDefinition.value(definition.identifier));
        }
        auto fetchingWhole = fetchVistrels(wanted);
        const QHash<QString, VistrelRecord> whole = co_await fetchingWhole;

        AppLogger::info(QStringLiteral("Step 5/5: Building catalog sections..."));
        QList<ShelfSectionRecord> sections;
        QList<CloudReference> curatedReferences;
        QHash<QString, CloudReference> sectionReferences;
        for (const CuratedListRecord& list : lists) {
            AppLogger::info(QStringLiteral("Building curated list section: ") + list.title());
            QList<VistrelRecord> matched;
            for (const CloudReference& reference : list.vistrels()) {
                const auto found = whole.constFind(reference.recordID.recordName);
                if (found != whole.constEnd() && found->recordID() == reference.recordID) {
                    matched.append(*found);
                }
            }
            if (matched.isEmpty()) {
                AppLogger::warning(
                    QStringLiteral("Curated list '%1' has no valid vistrels").arg(list.title()));
                continue;
            }
            const QString sectionID = QStringLiteral("curated_") + list.identifier();
            checkCancelled();
            auto building = buildCatalogSection(sectionID, matched);
            ShelfSectionRecord section = co_await building;
            section.setTitle(list.title());
            section.setStyle(QStringLiteral("hero"));
            section.setDetailRoute(std::nullopt);
            section.setDetailTitle(std::nullopt);
            sections.append(section);
            curatedReferences.append(referenceTo(section.recordID()));
            AppLogger::info(QStringLiteral("Built curated list section '%1' with %2 vistrels")
                                .arg(list.title())
                                .arg(matched.size()));
        }
        if (existingTrending) {
            sectionReferences.insert(existingTrending->identifier(),
                                     referenceTo(existingTrending->recordID()));
        }
        std::optional<TrendingHistoryRecord> history;
        for (const SectionDefinition& definition : definitions) {
            if (definition.matcher.kind == Matcher::Kind::trending && existingTrending) {
                AppLogger::info(
                    QStringLiteral("Skipping %1 (preserving existing)").arg(definition.identifier));
                continue;
            }
            const QList<VistrelRecord> chosen = chosenRecords(definition, selection, whole, trending);
            AppLogger::info(QStringLiteral("Building %1 (%2) with %3 vistrels")
                                .arg(definition.identifier, definition.title)
                                .arg(chosen.size()));
            if (chosen.isEmpty()) {
                continue;
            }
            auto building = buildDefinitionSection(definition, chosen);
            const BuiltSection built = co_await building;
            if (built.history) {
                history = built.history;
            }
            sections.append(built.section);
            sectionReferences.insert(built.section.identifier(), referenceTo(built.section.recordID()));
            AppLogger::info(QStringLiteral("Built %1 (%2) with %3 vistrels")
                                .arg(built.section.identifier(), built.section.title())
                                .arg(chosen.size()));
        }

        QList<CatalogPageRecord> pages;
        QList<CloudReference> pageReferences;
        for (const PageDefinition& page : pageDefinitions()) {
            const QList<CloudReference> leading =
                page.identifier == discoverBasePageID() ? curatedReferences : QList<CloudReference>();
            const std::optional<CatalogPageRecord> made =
                makeCatalogPageRecord(page, sectionReferences, leading);
            if (!made) {
                AppLogger::warning(QStringLiteral("Skipping empty catalog page '%1'").arg(page.identifier));
                continue;
            }
            pages.append(*made);
            pageReferences.append(referenceTo(made->recordID()));
        }
        if (pages.isEmpty()) {
            // Saving a catalog without pages would empty the live catalog.
            throw CatalogAdminError(CatalogAdminError::unprocessable,
                                    QStringLiteral("Rebuilt catalog has no pages to save."));
        }
        CatalogRecord catalog(mainCatalogID());
        catalog.setIdentifier(mainCatalogID());
        catalog.setPages(pageReferences);

        auto saving = saveCatalogRecords(sections, pages, catalog, history);
        co_await saving;
        AppLogger::info(QStringLiteral("Catalog rebuilt."));
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        AppLogger::error(error);
        throw CloudKitError::from(error);
    }
}

QList<CloudReference> CatalogAdminService::upsertReference(const CloudReference& reference,
                                                           const QString& named,
                                                           const QList<CloudReference>& into,
                                                           const QStringList& order)
{
    QList<CloudReference> result = into;
    for (CloudReference& existing : result) {
        if (existing.recordID == reference.recordID) {
            existing = reference;
            return result;
        }
    }
    const qsizetype position = order.indexOf(named);
    for (qsizetype i = 0; i < result.size(); ++i) {
        const qsizetype other = order.indexOf(result[i].recordID.recordName);
        const bool before = other >= 0 ? position >= 0 && position < other : position >= 0;
        if (before) {
            result.insert(i, reference);
            return result;
        }
    }
    result.append(reference);
    return result;
}

QCoro::Task<> CatalogAdminService::rebuildCatalogPage(const QString& identifier,
                                                      const CloudRecordID& inCatalog, bool preserveTrending)
{
    const QString pageID = identifier;
    const CloudRecordID catalogID = inCatalog;
    const bool preserve = preserveTrending;
    setLoading(true);
    AppLogger::info(QStringLiteral("Rebuilding catalog page '%1'%2...")
                        .arg(pageID, preserve ? QStringLiteral(" (preserving trending)") : QString()));
    const auto closing = qScopeGuard([this, pageID] {
        setLoading(false);
        AppLogger::info(QStringLiteral("Rebuilt catalog page '%1'.").arg(pageID));
    });
    std::optional<PageDefinition> definition;
    const QList<PageDefinition> pageTable = pageDefinitions();
    for (const PageDefinition& page : pageTable) {
        if (page.identifier == pageID) {
            definition = page;
            break;
        }
    }
    if (!manager_.isAvailable()) {
        throw CloudKitError(CloudKitError::Case::accountNotAvailable);
    }
    if (!definition) {
        throw CatalogAdminError(
            CatalogAdminError::notFound,
            QStringLiteral("No managed catalog page definition exists for '%1'.").arg(pageID));
    }
    try {
        auto readingCatalog = fetchCatalog(catalogID);
        CatalogRecord catalog = co_await readingCatalog;
        if (catalog.record().recordType() != CatalogRecord::recordType()) {
            throw CatalogAdminError(CatalogAdminError::unprocessable,
                                    QStringLiteral("Record '%1' is a %2, not a Catalog")
                                        .arg(catalogID.recordName, catalog.record().recordType()));
        }

        QHash<QString, SectionDefinition> definitionsByID;
        QList<SectionDefinition> pageSections;
        for (const SectionDefinition& section : sectionDefinitions()) {
            definitionsByID.insert(section.identifier, section);
        }
        for (const QString& sectionID : definition->sectionIdentifiers) {
            const auto found = definitionsByID.constFind(sectionID);
            if (found != definitionsByID.constEnd()) {
                pageSections.append(*found);
            }
        }
        auto selecting = selectRecords(pageSections);
        const Selection selection = co_await selecting;

        QHash<QString, CloudReference> sectionReferences;
        std::optional<ShelfSectionRecord> preserved;
        QList<VistrelRecord> trending;
        if (definition->sectionIdentifiers.contains(trendingSectionID())) {
            if (preserve) {
                auto reading = storedTrendingSection();
                preserved = co_await reading;
                if (preserved) {
                    sectionReferences.insert(preserved->identifier(), referenceTo(preserved->recordID()));
                }
            }
            if (!preserved) {
                AppLogger::info(QStringLiteral("Restricting trending to %1 vistrels at 4K or higher")
                                    .arg(selection.fourKPool.size()));
                auto calculating = trendingRecords(selection.fourKPool);
                trending = co_await calculating;
            }
        }
        QStringList wanted;
        for (const SectionDefinition& section : pageSections) {
            wanted.append(selection.namesByDefinition.value(section.identifier));
        }
        auto fetchingWhole = fetchVistrels(wanted);
        const QHash<QString, VistrelRecord> whole = co_await fetchingWhole;
        QList<ShelfSectionRecord> built;
        std::optional<TrendingHistoryRecord> history;
        for (const SectionDefinition& section : pageSections) {
            if (section.matcher.kind == Matcher::Kind::trending && preserved) {
                continue;
            }
            const QList<VistrelRecord> chosen = chosenRecords(section, selection, whole, trending);
            if (chosen.isEmpty()) {
                AppLogger::warning(QStringLiteral("Skipping empty section '%1' while rebuilding page '%2'")
                                       .arg(section.identifier, pageID));
                continue;
            }
            auto building = buildDefinitionSection(section, chosen);
            const BuiltSection made = co_await building;
            if (made.history) {
                history = made.history;
            }
            built.append(made.section);
            sectionReferences.insert(made.section.identifier(), referenceTo(made.section.recordID()));
        }

        QList<CloudReference> leading;
        if (pageID == discoverBasePageID()) {
            try {
                auto readingPage = fetchCatalogPage(CloudRecordID{pageID});
                const CatalogPageRecord stored = co_await readingPage;
                for (const CloudReference& reference : stored.sections()) {
                    if (reference.recordID.recordName.startsWith(QLatin1String("curated_"))) {
                        leading.append(reference);
                    }
                }
            } catch (const CancelledError&) {
                throw;
            } catch (const std::exception&) {
                leading.clear();
            }
        }
        const std::optional<CatalogPageRecord> page =
            makeCatalogPageRecord(*definition, sectionReferences, leading);
        if (!page) {
            throw CatalogAdminError(CatalogAdminError::unprocessable,
                                    QStringLiteral("Rebuilt page '%1' has no sections to save.").arg(pageID));
        }
        QStringList order;
        for (const PageDefinition& one : pageTable) {
            order.append(one.identifier);
        }
        catalog.setPages(
            upsertReference(referenceTo(page->recordID()), definition->identifier, catalog.pages(), order));

        auto saving = saveCatalogRecords(built, {*page}, catalog, history);
        co_await saving;
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        AppLogger::error(error);
        throw CloudKitError::from(error);
    }
}

QCoro::Task<QList<CloudRecord>> CatalogAdminService::firstPage(const QString& recordType)
{
    const CloudQuery query{recordType, CloudPredicate::alwaysTrue(), {}};
    QList<CloudRecord> records;
    try {
        requireAccount();
        checkCancelled();
        auto fetching = manager_.database().query(query, std::nullopt, CloudDatabase::maximumResults);
        const CloudQueryPage page = co_await fetching;
        for (const CloudRecordResult& result : page.matchResults) {
            if (const CloudError* failed = std::get_if<CloudError>(&result.result)) {
                throw *failed;
            }
            records.append(std::get<CloudRecord>(result.result));
        }
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
    co_return records;
}

QCoro::Task<CloudRecord> CatalogAdminService::fetchOne(const CloudRecordID& recordID)
{
    const CloudRecordID wanted = recordID;
    try {
        requireAccount();
        checkCancelled();
        auto fetching = manager_.database().fetch(wanted);
        const CloudRecord record = co_await fetching;
        co_return record;
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<QList<CloudRecord>> CatalogAdminService::fetchListed(const QList<CloudReference>& references)
{
    QList<CloudRecordID> recordIDs;
    for (const CloudReference& reference : references) {
        recordIDs.append(reference.recordID);
    }
    QList<CloudRecord> listed;
    try {
        requireAccount();
        checkCancelled();
        auto fetching = manager_.database().fetch(recordIDs);
        const QList<CloudRecordResult> results = co_await fetching;
        QHash<CloudRecordID, CloudRecord> byID;
        for (const CloudRecordResult& result : results) {
            if (const CloudError* failed = std::get_if<CloudError>(&result.result)) {
                throw *failed;
            }
            byID.insert(result.recordID, std::get<CloudRecord>(result.result));
        }
        for (const CloudRecordID& recordID : recordIDs) {
            const auto found = byID.constFind(recordID);
            if (found != byID.constEnd()) {
                listed.append(*found);
            }
        }
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
    co_return listed;
}

QCoro::Task<QList<CatalogRecord>> CatalogAdminService::fetchCatalogs()
{
    auto fetching = firstPage(CatalogRecord::recordType());
    const QList<CloudRecord> records = co_await fetching;
    co_return wrappedRecords<CatalogRecord>(records);
}

QCoro::Task<QList<CatalogPageRecord>> CatalogAdminService::fetchCatalogPages()
{
    auto fetching = firstPage(CatalogPageRecord::recordType());
    const QList<CloudRecord> records = co_await fetching;
    co_return wrappedRecords<CatalogPageRecord>(records);
}

QCoro::Task<CatalogRecord> CatalogAdminService::fetchCatalog(const CloudRecordID& recordID)
{
    auto fetching = fetchOne(recordID);
    const CloudRecord record = co_await fetching;
    co_return CatalogRecord(record);
}

QCoro::Task<CatalogPageRecord> CatalogAdminService::fetchCatalogPage(const CloudRecordID& recordID)
{
    auto fetching = fetchOne(recordID);
    const CloudRecord record = co_await fetching;
    co_return CatalogPageRecord(record);
}

QCoro::Task<QList<CatalogPageRecord>> CatalogAdminService::fetchPages(const CatalogRecord& catalog)
{
    const QList<CloudReference> pages = catalog.pages();
    auto fetching = fetchListed(pages);
    const QList<CloudRecord> records = co_await fetching;
    co_return wrappedRecords<CatalogPageRecord>(records);
}

QCoro::Task<QList<ShelfSectionRecord>> CatalogAdminService::fetchSections(const CatalogPageRecord& page)
{
    const QList<CloudReference> sections = page.sections();
    auto fetching = fetchListed(sections);
    const QList<CloudRecord> records = co_await fetching;
    co_return wrappedRecords<ShelfSectionRecord>(records);
}

QCoro::Task<> CatalogAdminService::saveRecord(const CKModel& model)
{
    const CloudRecord record = model.record();
    requireAccount();
    try {
        checkCancelled();
        auto saving = manager_.database().save(record);
        co_await saving;
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

std::optional<QDateTime> CatalogAdminService::latestDate(const std::optional<QDateTime>& first,
                                                         const std::optional<QDateTime>& second)
{
    if (!first) {
        return second;
    }
    if (!second) {
        return first;
    }
    return *second >= *first ? second : first;
}

QCoro::Task<qsizetype>
CatalogAdminService::processAllRecords(const QString& recordType, const CloudPredicate& filter,
                                       const std::optional<QStringList>& desiredKeys, int resultsLimit,
                                       const std::function<void(const CloudRecord&)>& onRecord)
{
    const QString type = recordType;
    const CloudPredicate predicate = filter;
    auto paging = AsyncRecordBatch::processAllRecords(manager_.database(), type, predicate, desiredKeys,
                                                      resultsLimit, onRecord, token_);
    const qsizetype failed = co_await paging;
    co_return failed;
}

QCoro::Task<CatalogAdminService::FetchedRecords>
CatalogAdminService::fetchVistrelRecords(const std::optional<QDateTime>& modifiedAfter,
                                         const std::optional<QStringList>& desiredKeys)
{
    const CloudPredicate filter =
        modifiedAfter ? CloudPredicate::compare(QStringLiteral("modificationDate"),
                                                CloudPredicate::Operator::greater, CloudValue(*modifiedAfter))
                      : CloudPredicate::alwaysTrue();
    const std::optional<QStringList> keys = desiredKeys;
    FetchedRecords fetched;
    auto paging =
        processAllRecords(VistrelRecord::recordType(), filter, keys, RecordBatch::defaultBatchSize,
                          [&fetched](const CloudRecord& record) { fetched.records.append(record); });
    fetched.failed = co_await paging;
    co_return fetched;
}

QCoro::Task<> CatalogAdminService::modifyInBatches(const QList<CloudRecord>& saves,
                                                   const QList<CloudRecordID>& deletes,
                                                   CloudSavePolicy policy)
{
    const QList<CloudRecord> toSave = saves;
    const QList<CloudRecordID> toDelete = deletes;
    const CloudSavePolicy savePolicy = policy;
    const int size = RecordBatch::defaultBatchSize;
    for (qsizetype start = 0; start < toSave.size(); start += size) {
        checkCancelled();
        auto saving = manager_.database().modify(toSave.mid(start, size), {}, savePolicy, true);
        const CloudModifyResult result = co_await saving;
        if (result.error) {
            throw *result.error;
        }
    }
    for (qsizetype start = 0; start < toDelete.size(); start += size) {
        checkCancelled();
        auto deleting = manager_.database().modify({}, toDelete.mid(start, size), savePolicy, true);
        const CloudModifyResult result = co_await deleting;
        if (result.error) {
            throw *result.error;
        }
    }
}

QCoro::Task<> CatalogAdminService::saveRecordsWithChangedKeys(const QList<CloudRecord>& records)
{
    auto saving = modifyInBatches(records, {}, CloudSavePolicy::changedKeys);
    co_await saving;
}

SearchIndexRecord CatalogAdminService::makeSearchIndexRecord(const QString& keyword, qint64 count,
                                                             bool keepEmptyTokens)
{
    SearchIndexRecord record;
    record.setKeyword(keyword);
    record.setCount(count);
    QStringList tokens;
    QString token;
    for (const QChar character : keyword + QLatin1Char(' ')) {
        const bool separator =
            character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
        if (!separator) {
            token.append(character);
            continue;
        }
        if (keepEmptyTokens || !token.isEmpty()) {
            tokens.append(token);
        }
        token.clear();
    }
    record.setTokens(tokens);
    return record;
}

QCoro::Task<QList<SearchIndexRecord>> CatalogAdminService::searchIndexRecords()
{
    auto fetching = fetchAll<SearchIndexRecord>();
    const QList<SearchIndexRecord> records = co_await fetching;
    co_return records;
}

QCoro::Task<CatalogAdminService::SearchIndexChanges>
CatalogAdminService::searchIndexChangesForCounts(const QHash<QString, qint64>& counts)
{
    QHash<QString, qint64> remaining = counts;
    auto reading = searchIndexRecords();
    const QList<SearchIndexRecord> existing = co_await reading;
    SearchIndexChanges changes;
    for (SearchIndexRecord record : existing) {
        const auto found = remaining.constFind(record.keyword());
        if (found == remaining.constEnd()) {
            changes.recordIDsToDelete.append(record.recordID());
            continue;
        }
        record.setCount(*found);
        changes.recordsToSave.append(record.record());
        remaining.remove(record.keyword());
    }
    for (auto it = remaining.cbegin(); it != remaining.cend(); ++it) {
        changes.recordsToSave.append(makeSearchIndexRecord(it.key(), it.value(), false).record());
    }
    co_return changes;
}

QCoro::Task<CatalogAdminService::SearchIndexChanges>
CatalogAdminService::searchIndexChangesApplyingDeltas(const QHash<QString, qint64>& deltas)
{
    const QHash<QString, qint64> changesByKeyword = deltas;
    SearchIndexChanges changes;
    if (changesByKeyword.isEmpty()) {
        co_return changes;
    }
    auto reading = searchIndexRecords();
    const QList<SearchIndexRecord> existing = co_await reading;
    QHash<QString, QList<SearchIndexRecord>> byKeyword;
    for (const SearchIndexRecord& record : existing) {
        byKeyword[record.keyword()].append(record);
    }
    for (auto it = changesByKeyword.cbegin(); it != changesByKeyword.cend(); ++it) {
        QList<SearchIndexRecord> group = byKeyword.value(it.key());
        const qint64 count = (group.isEmpty() ? 0 : group.first().count()) + it.value();
        if (count > 0) {
            if (group.isEmpty()) {
                changes.recordsToSave.append(makeSearchIndexRecord(it.key(), count, false).record());
            } else {
                group.first().setCount(count);
                changes.recordsToSave.append(group.first().record());
            }
        } else if (!group.isEmpty()) {
            changes.recordIDsToDelete.append(group.first().recordID());
        }
        for (qsizetype i = 1; i < group.size(); ++i) {
            changes.recordIDsToDelete.append(group[i].recordID());
        }
    }
    co_return changes;
}

QCoro::Task<> CatalogAdminService::writeSearchIndex(const SearchIndexChanges& changes)
{
    const SearchIndexChanges writes = changes;
    cache_.saveBuildStateDate(AdminCatalogCache::BuildStateDate::lastSearchIndexRebuildAt, std::nullopt);
    auto writing = modifyInBatches(writes.recordsToSave, writes.recordIDsToDelete,
                                   CloudSavePolicy::ifServerRecordUnchanged);
    co_await writing;
}

namespace {

QString dateDescription(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

QStringList storedStrings(const CloudRecord& record, const QString& key)
{
    return record.get<QList<QString>>(key).value_or(QStringList());
}

void refuseFailedReads(qsizetype failed)
{
    if (failed > 0) {
        throw SimpleError(
            QStringLiteral("%1 vistrel records could not be read; search index left unchanged").arg(failed));
    }
}

QStringList sortedKeywords(QStringList keywords)
{
    std::sort(keywords.begin(), keywords.end());
    return keywords;
}

} // namespace

QCoro::Task<std::optional<QDateTime>> CatalogAdminService::rebuildSearchIndexFully()
{
    AppLogger::info(QStringLiteral("Rebuilding full search index..."));
    QHash<QString, qint64> counts;
    AdminCatalogCache::KeywordCache keywordCache;
    std::optional<QDateTime> latest;
    auto paging = processAllRecords(
        VistrelRecord::recordType(), CloudPredicate::alwaysTrue(), QStringList{QStringLiteral("keywords")},
        RecordBatch::defaultBatchSize, [&](const CloudRecord& record) {
            latest = latestDate(latest, record.modificationDate());
            const QStringList keywords = storedStrings(record, QStringLiteral("keywords"));
            for (const QString& keyword : keywords) {
                ++counts[keyword];
            }
            keywordCache.snapshotsByVistrelID.insert(record.recordID().recordName,
                                                     {sortedKeywords(keywords)});
        });
    const qsizetype failed = co_await paging;
    refuseFailedReads(failed);
    auto computing = searchIndexChangesForCounts(counts);
    const SearchIndexChanges changes = co_await computing;
    auto writing = writeSearchIndex(changes);
    co_await writing;
    cache_.save(keywordCache, AdminCatalogCache::keywordCacheFile());
    AppLogger::info(
        QStringLiteral("Rebuilt search index from all vistrels (%1 keywords).").arg(counts.size()));
    co_return latest;
}

QCoro::Task<std::optional<QDateTime>>
CatalogAdminService::rebuildSearchIndexIncrementally(const QDateTime& modifiedAfter,
                                                     AdminCatalogCache::KeywordCache keywordCache)
{
    const QDateTime after = modifiedAfter;
    // Taken over whole: a copy of 50,000 snapshots would be made at the first change.
    AdminCatalogCache::KeywordCache updated = std::move(keywordCache);
    AppLogger::info(QStringLiteral("Rebuilding search index for vistrels modified since %1...")
                        .arg(dateDescription(after)));
    auto fetching = fetchVistrelRecords(after, QStringList{QStringLiteral("keywords")});
    const FetchedRecords changed = co_await fetching;
    refuseFailedReads(changed.failed);
    // A deleted record never shows up as modified: find the snapshots whose record is gone.
    auto naming = manager_.database().recordNames(VistrelRecord::recordType());
    const QStringList names = co_await naming;
    // Names are unique, so when every snapshot's name is listed none is gone, and no set of 50,000 names
    // is built for the usual pass that deleted nothing.
    const qsizetype kept = std::count_if(names.cbegin(), names.cend(), [&](const QString& name) {
        return updated.snapshotsByVistrelID.contains(name);
    });
    QStringList gone;
    if (kept < updated.snapshotsByVistrelID.size()) {
        const QSet<QString> existing(names.cbegin(), names.cend());
        for (auto it = updated.snapshotsByVistrelID.cbegin(); it != updated.snapshotsByVistrelID.cend(); ++it) {
            if (!existing.contains(it.key())) {
                gone.append(it.key());
            }
        }
    }
    if (changed.records.isEmpty() && gone.isEmpty()) {
        AppLogger::info(QStringLiteral("No modified vistrels found for search index rebuild."));
        co_return std::nullopt;
    }
    // Each record adds the keywords whose count it changed; two records' changes may still cancel out,
    // and that keyword's record is then saved as it is (its duplicates deleted).
    QHash<QString, qint64> deltas;
    const auto addChange = [&deltas](const QStringList& before, const QStringList& after) {
        QHash<QString, qint64> change;
        for (const QString& keyword : before) {
            --change[keyword];
        }
        for (const QString& keyword : after) {
            ++change[keyword];
        }
        for (auto it = change.cbegin(); it != change.cend(); ++it) {
            if (it.value() != 0) {
                deltas[it.key()] += it.value();
            }
        }
    };
    std::optional<QDateTime> latest;
    for (const CloudRecord& record : changed.records) {
        latest = latestDate(latest, record.modificationDate());
        const QString name = record.recordID().recordName;
        const QStringList keywords = storedStrings(record, QStringLiteral("keywords"));
        addChange(updated.snapshotsByVistrelID.value(name).keywords, keywords);
        updated.snapshotsByVistrelID.insert(name, {sortedKeywords(keywords)});
    }
    for (const QString& name : gone) {
        addChange(updated.snapshotsByVistrelID.take(name).keywords, {});
    }
    auto computing = searchIndexChangesApplyingDeltas(deltas);
    const SearchIndexChanges changes = co_await computing;
    auto writing = writeSearchIndex(changes);
    co_await writing;
    cache_.save(updated, AdminCatalogCache::keywordCacheFile());
    AppLogger::info(QStringLiteral("Incrementally rebuilt search index from %1 changed vistrels.")
                        .arg(changed.records.size() + gone.size()));
    co_return latest;
}

QCoro::Task<> CatalogAdminService::rebuildSearchIndex()
{
    setLoading(true);
    const auto closing = qScopeGuard([this] { setLoading(false); });
    try {
        requireAccount();
        const std::unique_ptr<AdminCatalogCache::Lock> lock =
            cache_.lockJob(AdminCatalogCache::Job::searchIndexRebuild);
        const AdminCatalogCache::BuildState state =
            cache_.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile());
        AdminCatalogCache::KeywordCache keywordCache =
            cache_.load(AdminCatalogCache::KeywordCache{}, AdminCatalogCache::keywordCacheFile());
        std::optional<QDateTime> date;
        bool full = true;
        if (state.lastSearchIndexRebuildAt && !keywordCache.snapshotsByVistrelID.isEmpty()) {
            std::optional<QString> failure;
            try {
                const QDateTime after =
                    state.lastSearchIndexRebuildAt->addMSecs(qint64(-incrementalOverlap() * 1000));
                // The full rebuild that may follow makes its cache anew.
                auto incremental = rebuildSearchIndexIncrementally(after, std::move(keywordCache));
                date = co_await incremental;
                full = false;
            } catch (const CancelledError&) {
                throw;
            } catch (const std::exception& error) {
                failure = errorText(error);
            }
            if (failure) {
                AppLogger::warning(
                    QStringLiteral(
                        "Incremental search index rebuild failed; falling back to full rebuild. Error: ") +
                    *failure);
            }
        } else if (state.lastSearchIndexRebuildAt) {
            AppLogger::warning(
                QStringLiteral("Local search index cache is missing; running full search index rebuild."));
        }
        if (full) {
            auto rebuilding = rebuildSearchIndexFully();
            date = co_await rebuilding;
        }
        cache_.saveBuildStateDate(AdminCatalogCache::BuildStateDate::lastSearchIndexRebuildAt,
                                  date ? date : state.lastSearchIndexRebuildAt);
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<> CatalogAdminService::setSearchIndexCount(const QString& keyword, qint64 count)
{
    const QString wanted = keyword;
    const qint64 newCount = count;
    try {
        requireAccount();
        checkCancelled();
        const CloudQuery query{
            SearchIndexRecord::recordType(), CloudPredicate::equal(QStringLiteral("keyword"), wanted), {}};
        auto fetching = manager_.database().query(query, std::nullopt, CloudDatabase::maximumResults);
        const CloudQueryPage page = co_await fetching;
        std::optional<SearchIndexRecord> record;
        for (const CloudRecordResult& result : page.matchResults) {
            if (const CloudError* failed = std::get_if<CloudError>(&result.result)) {
                throw *failed;
            }
            if (!record) {
                record = SearchIndexRecord(std::get<CloudRecord>(result.result));
            }
        }
        if (record) {
            record->setCount(newCount);
        } else {
            record = makeSearchIndexRecord(wanted, newCount, true);
        }
        const CloudRecord toSave = record->record();
        auto saving = manager_.database().save(toSave);
        co_await saving;
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<> CatalogAdminService::migrateCategoryIdentifiers()
{
    AppLogger::info(QStringLiteral("Migrating categories...."));
    auto fetchingCategories = fetchAll<CategoryRecord>();
    const QList<CategoryRecord> categories = co_await fetchingCategories;
    auto fetchingVistrels = fetchAll<VistrelRecord>();
    const QList<VistrelRecord> vistrels = co_await fetchingVistrels;
    QList<CloudRecord> toSave;
    for (VistrelRecord vistrel : vistrels) {
        if (vistrel.categoryIdentifier()) {
            continue;
        }
        const std::optional<CloudReference> legacy =
            vistrel.record().get<CloudReference>(QStringLiteral("category"));
        const CategoryRecord* found = nullptr;
        for (const CategoryRecord& category : categories) {
            if (legacy && category.recordID().recordName == legacy->recordID.recordName) {
                found = &category;
                break;
            }
        }
        if (found) {
            vistrel.setCategoryIdentifier(found->identifier());
            toSave.append(vistrel.record());
            continue;
        }
        const std::optional<QDateTime> created = vistrel.creationDate();
        AppLogger::warning(QStringLiteral("Warning: Vistrel %1 (from %2) missing category and identifier")
                               .arg(vistrel.title().value_or(QStringLiteral("nil")),
                                    created ? dateDescription(*created) : QStringLiteral("nil")));
    }
    AppLogger::info(QStringLiteral("Migrating categories on %1 vistrels...").arg(toSave.size()));
    auto saving = modifyInBatches(toSave, {}, CloudSavePolicy::ifServerRecordUnchanged);
    co_await saving;
    AppLogger::info(QStringLiteral("Done migrating categories"));
}

std::optional<QString> CatalogAdminService::resolvedCategoryIdentifier(
    const CloudRecord& record, const QHash<CloudRecordID, QString>& categoryIdentifiers) const
{
    const std::optional<QString> stored = record.get<QString>(QStringLiteral("categoryIdentifier"));
    if (stored && !stored->isEmpty()) {
        return stored;
    }
    const std::optional<CloudReference> legacy = record.get<CloudReference>(QStringLiteral("category"));
    if (legacy) {
        const auto found = categoryIdentifiers.constFind(legacy->recordID);
        if (found != categoryIdentifiers.constEnd()) {
            return *found;
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QDateTime>>
CatalogAdminService::rebuildKeywords(const std::optional<QDateTime>& modifiedAfter)
{
    const std::optional<QDateTime> after = modifiedAfter;
    AppLogger::info(after ? QStringLiteral("Rebuilding tags and keywords for vistrels modified since %1...")
                                .arg(dateDescription(*after))
                          : QStringLiteral("Rebuilding tags and keywords for all vistrels..."));
    try {
        auto fetchingCategories = fetchAll<CategoryRecord>();
        const QList<CategoryRecord> categories = co_await fetchingCategories;
        QHash<CloudRecordID, QString> identifiers;
        for (const CategoryRecord& category : categories) {
            identifiers.insert(category.recordID(), category.identifier());
        }
        auto fetching = fetchVistrelRecords(
            after, QStringList{"title", "tags", "keywords", "categoryIdentifier", "category"});
        const FetchedRecords fetched = co_await fetching;
        std::optional<QDateTime> latest;
        QList<CloudRecord> changed;
        for (CloudRecord record : fetched.records) {
            latest = latestDate(latest, record.modificationDate());
            const std::optional<QString> title = record.get<QString>(QStringLiteral("title"));
            const std::optional<QList<QString>> tags = record.get<QList<QString>>(QStringLiteral("tags"));
            if (!title || !tags) {
                continue;
            }
            const std::optional<QString> category = resolvedCategoryIdentifier(record, identifiers);
            const QStringList normalized = ModerationService::normalizeTags(*tags, category);
            const QStringList keywords = ModerationService::extractKeywords(*title, normalized, category);
            if (*tags == normalized && record.get<QList<QString>>(QStringLiteral("keywords")) == keywords) {
                continue;
            }
            record.setValue(QStringLiteral("tags"), CloudValue(normalized));
            record.setValue(QStringLiteral("keywords"), CloudValue(keywords));
            changed.append(record);
        }
        auto saving = saveRecordsWithChangedKeys(changed);
        co_await saving;
        AppLogger::info(QStringLiteral("Rebuilt tags and keywords for %1 of %2 fetched vistrels.")
                            .arg(changed.size())
                            .arg(fetched.records.size()));
        co_return fetched.failed > 0 ? std::nullopt : latest;
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<> CatalogAdminService::rebuildKeywords()
{
    try {
        requireAccount();
        AppLogger::info(QStringLiteral("Rebuilding tags and keywords."));
        const std::unique_ptr<AdminCatalogCache::Lock> lock =
            cache_.lockJob(AdminCatalogCache::Job::keywordRebuild);
        const AdminCatalogCache::BuildState state =
            cache_.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile());
        std::optional<QDateTime> date;
        bool full = !state.lastKeywordsRebuildAt;
        if (!full) {
            std::optional<QString> failure;
            try {
                const QDateTime after =
                    state.lastKeywordsRebuildAt->addMSecs(qint64(-incrementalOverlap() * 1000));
                auto incremental = rebuildKeywords(after);
                date = co_await incremental;
            } catch (const CancelledError&) {
                throw;
            } catch (const std::exception& error) {
                failure = errorText(error);
            }
            if (failure) {
                AppLogger::warning(
                    QStringLiteral(
                        "Incremental keyword rebuild failed; falling back to full rebuild. Error: ") +
                    *failure);
                full = true;
            }
        }
        if (full) {
            auto rebuilding = rebuildKeywords(std::nullopt);
            date = co_await rebuilding;
        }
        cache_.saveBuildStateDate(AdminCatalogCache::BuildStateDate::lastKeywordsRebuildAt,
                                  date ? date : state.lastKeywordsRebuildAt);
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<QList<CloudRecord>> CatalogAdminService::fetchTable(const QString& recordType)
{
    const QString type = recordType;
    setLoading(true);
    const auto closing = qScopeGuard([this] { setLoading(false); });
    try {
        requireAccount();
        auto fetching = fetchAllRecords(type);
        const QList<CloudRecord> records = co_await fetching;
        co_return records;
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<> CatalogAdminService::saveTable(const QList<CloudRecord>& records)
{
    const QList<CloudRecord> saves = records;
    setLoading(true);
    const auto closing = qScopeGuard([this] { setLoading(false); });
    try {
        requireAccount();
        checkCancelled();
        auto saving = manager_.database().modify(saves, {}, CloudSavePolicy::ifServerRecordUnchanged, false);
        const CloudModifyResult result = co_await saving;
        if (result.error) {
            throw *result.error;
        }
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<> CatalogAdminService::deleteTableRecord(const CloudRecordID& recordID, const QString& recordType)
{
    const CloudRecordID target = recordID;
    const QString type = recordType;
    setLoading(true);
    const auto closing = qScopeGuard([this] { setLoading(false); });
    try {
        requireAccount();
        checkCancelled();
        // Fetched first: an ID that names another kind of record is refused, not deleted.
        auto fetching = manager_.database().fetch(target);
        const CloudRecord stored = co_await fetching;
        if (stored.recordType() != type) {
            throw SimpleError(QStringLiteral("Record '%1' is a %2, not a %3")
                                  .arg(target.recordName, stored.recordType(), type));
        }
        checkCancelled();
        auto deleting = manager_.database().deleteRecord(target);
        co_await deleting;
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<QList<CategoryRecord>> CatalogAdminService::fetchCategories()
{
    auto fetching = fetchTable(CategoryRecord::recordType());
    const QList<CloudRecord> records = co_await fetching;
    co_return wrappedRecords<CategoryRecord>(records);
}

QCoro::Task<QList<ResolutionRecord>> CatalogAdminService::fetchResolutions()
{
    auto fetching = fetchTable(ResolutionRecord::recordType());
    const QList<CloudRecord> records = co_await fetching;
    co_return wrappedRecords<ResolutionRecord>(records);
}

QCoro::Task<> CatalogAdminService::saveCategories(const QList<CategoryRecord>& categories)
{
    QList<CloudRecord> records;
    for (const CategoryRecord& category : categories) {
        records.append(category.record());
    }
    auto saving = saveTable(records);
    co_await saving;
}

QCoro::Task<> CatalogAdminService::saveResolutions(const QList<ResolutionRecord>& resolutions)
{
    QList<CloudRecord> records;
    for (const ResolutionRecord& resolution : resolutions) {
        records.append(resolution.record());
    }
    auto saving = saveTable(records);
    co_await saving;
}

QCoro::Task<> CatalogAdminService::deleteCategory(const CloudRecordID& recordID)
{
    auto deleting = deleteTableRecord(recordID, CategoryRecord::recordType());
    co_await deleting;
}

QCoro::Task<> CatalogAdminService::deleteResolution(const CloudRecordID& recordID)
{
    auto deleting = deleteTableRecord(recordID, ResolutionRecord::recordType());
    co_await deleting;
}
