#pragma once

#include "AdminCatalogCache.h"
#include "BrowseSectionQuery.h"
#include "CancellationToken.h"
#include "CatalogPageRecord.h"
#include "CatalogRecord.h"
#include "CategoryRecord.h"
#include "CloudKitManager.h"
#include "PopularityCalculator.h"
#include "RecordBatch.h"
#include "ResolutionRecord.h"
#include "SearchIndexRecord.h"
#include "ShelfSectionRecord.h"
#include "TrendingCalculator.h"
#include "VistrelInterest.h"
#include "VistrelRecord.h"

#include <QObject>
#include <QSet>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The administrator's service over the public catalog: the fixed section and page tables, the assembly
// of shelf sections, the rebuild of the whole catalog and of one page, and the walk and edit of the
// stored catalog records. Runs on the main thread; every database call is awaited, one at a time.
class CatalogAdminService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    struct SectionDefinition {
        // How a section chooses its records.
        struct Matcher {
            enum class Kind { category, keywords, trending, newest };
            Kind kind = Kind::newest;
            QString category;     // category: the category identifier
            QStringList keywords; // keywords: the word prefixes

            static Matcher byCategory(const QString& identifier) { return {Kind::category, identifier, {}}; }
            static Matcher byKeywords(const QStringList& words) { return {Kind::keywords, {}, words}; }
            static Matcher trending() { return {Kind::trending, {}, {}}; }
            static Matcher newest() { return {Kind::newest, {}, {}}; }
            bool operator==(const Matcher&) const = default;
        };

        QString title;
        QString identifier; // also the record name of its section record
        Matcher matcher;
        int limit = 40;
        QString style; // "hero", "regular" or "medium"
        std::optional<BrowseSectionQuery> browseQuery;
        int assemblyOrder = 0;
    };

    struct PageDefinition {
        QString identifier; // also the record name of its page record
        QString title;
        QString symbol;
        QString localizedTitleKey;
        QList<VistrelInterest> matchingInterests;
        QStringList sectionIdentifiers; // in display order
    };

    // The index writes that bring the "SearchIndex" records to given counts.
    struct SearchIndexChanges {
        QList<CloudRecord> recordsToSave;
        QList<CloudRecordID> recordIDsToDelete;
    };

    // Records collected by a paged read, and how many failed to arrive (printed, left out).
    struct FetchedRecords {
        QList<CloudRecord> records;
        qsizetype failed = 0;
    };

    // The catalog records of a rebuild are checked against this before anything is sent.
    static constexpr qint64 maximumRecordSize = 1024 * 1024;

    explicit CatalogAdminService(CloudKitManager& manager = CloudKitManager::shared(),
                                 AdminCatalogCache& cache = AdminCatalogCache::shared(),
                                 Clock& clock = Clock::system(), QObject* parent = nullptr);
    // Over the given calculators (tests pass doubles); they must use the same manager and cache.
    CatalogAdminService(CloudKitManager& manager, AdminCatalogCache& cache, Clock& clock,
                        std::unique_ptr<TrendingCalculator> trending,
                        std::unique_ptr<PopularityCalculator> popularity, QObject* parent = nullptr);
    ~CatalogAdminService() override;

    CloudKitManager& manager() const { return manager_; }
    AdminCatalogCache& cache() const { return cache_; }
    TrendingCalculator& trendingCalculator() const { return *trendingCalculator_; }
    PopularityCalculator& popularityCalculator() const { return *popularityCalculator_; }

    bool isLoading() const { return isLoading_; }
    // The category records once the preload has read them; empty before and after a failed preload.
    const QList<CategoryRecord>& categories() const { return categories_; }
    // Whether the category preload the constructor started has ended.
    bool isPreloadFinished() const { return preload_.isReady(); }

    // Checked before every request; a cancelled job stops with CancelledError and sends nothing more.
    void setCancellationToken(const CancellationToken* token);

    QString mainCatalogID() const { return QStringLiteral("main_discover_v2"); }
    QString discoverBasePageID() const { return QStringLiteral("discover_base"); }
    QString animeGirlSectionID() const { return QStringLiteral("discover_anime_girl"); }
    static QString trendingSectionID() { return QStringLiteral("discover_trending"); }
    int heroSourceVistrelCount() const { return 10; }
    int preferredHeroVistrelCount() const { return 3; }
    QSet<QString> preferredHeroTerms() const { return {"nature", "landscape", "abstract"}; }
    double incrementalOverlap() const { return 300; }

    // The 17 section definitions and the 9 page definitions, in their fixed order.
    QList<SectionDefinition> sectionDefinitions() const;
    QList<PageDefinition> pageDefinitions() const;

    // The records of one section, at most its limit, in the order given (hero order for trending).
    QList<VistrelRecord> records(const SectionDefinition& definition, const QList<VistrelRecord>& from,
                                 const QSet<CloudRecordID>& excluding,
                                 const QList<VistrelRecord>& trending) const;
    // Up to three records carrying a preferred term moved to the front, when there are more than ten.
    QList<VistrelRecord> heroOrderedRecords(const QList<VistrelRecord>& records) const;
    // A new, unsaved section named `id` listing the records that have a title and a thumbnail.
    QCoro::Task<ShelfSectionRecord> buildCatalogSection(const QString& id,
                                                        const QList<VistrelRecord>& vistrels);

    // One atomic write of every field of every record; the database's error is rethrown unchanged.
    QCoro::Task<> saveRecordsAtomically(const QList<CloudRecord>& records);
    // Saves the model's record under isLoading; throws CloudKitError.
    QCoro::Task<> saveModel(const CKModel& model);

    // Every record of T's type, followed through all pages; failed records are printed and left out.
    template <CKBacked T>
    requires CKTyped<T> QCoro::Task<QList<T>> fetchAll()
    {
        auto fetching = fetchAllRecords(T::recordType());
        const QList<CloudRecord> records = co_await fetching;
        co_return wrappedRecords<T>(records);
    }

    // Rebuilds the catalog "main_discover_v2" with its pages and sections in one atomic save.
    QCoro::Task<> rebuildCatalog(const QStringList& includingCuratedLists, bool preserveTrending);
    // Rebuilds one managed page and puts it in its place in the catalog's page list.
    QCoro::Task<> rebuildCatalogPage(const QString& identifier, const CloudRecordID& inCatalog,
                                     bool preserveTrending);

    // Counts every keyword of the published vistrels into the "SearchIndex" records: incrementally from
    // the keyword cache when it and a build date exist, else in full. Holds the job's lock; throws
    // CloudKitError.
    QCoro::Task<> rebuildSearchIndex();
    // Both return the latest modification date read, or nothing when they read none.
    QCoro::Task<std::optional<QDateTime>> rebuildSearchIndexFully();
    QCoro::Task<std::optional<QDateTime>>
    rebuildSearchIndexIncrementally(const QDateTime& modifiedAfter, AdminCatalogCache::KeywordCache keywordCache);
    QCoro::Task<SearchIndexChanges> searchIndexChangesForCounts(const QHash<QString, qint64>& counts);
    QCoro::Task<SearchIndexChanges> searchIndexChangesApplyingDeltas(const QHash<QString, qint64>& deltas);
    // Sets one keyword's count, creating its record when there is none; throws CloudKitError.
    QCoro::Task<> setSearchIndexCount(const QString& keyword, qint64 count);
    static std::optional<QDateTime> latestDate(const std::optional<QDateTime>& first,
                                               const std::optional<QDateTime>& second);

    // Hands every matching record to `onRecord` page by page; returns how many failed to arrive.
    QCoro::Task<qsizetype> processAllRecords(const QString& recordType, const CloudPredicate& filter,
                                             const std::optional<QStringList>& desiredKeys, int resultsLimit,
                                             const std::function<void(const CloudRecord&)>& onRecord);
    // The "Vistrel" records modified strictly after the date, or all of them.
    QCoro::Task<FetchedRecords> fetchVistrelRecords(const std::optional<QDateTime>& modifiedAfter,
                                                    const std::optional<QStringList>& desiredKeys);

    // Fills "categoryIdentifier" from the legacy "category" reference where it is missing.
    QCoro::Task<> migrateCategoryIdentifiers();
    // Recomputes the normalised tags and keywords of the records changed since the last run (all on the
    // first) and writes the ones that differ. Holds the job's lock; throws CloudKitError.
    QCoro::Task<> rebuildKeywords();
    // The latest modification date read; nothing when none was read, or when a record failed to arrive
    // (so that the next run reads it again).
    QCoro::Task<std::optional<QDateTime>> rebuildKeywords(const std::optional<QDateTime>& modifiedAfter);

    // Writes only the changed keys, in atomic chunks of 100; the database's error is rethrown unchanged.
    QCoro::Task<> saveRecordsWithChangedKeys(const QList<CloudRecord>& records);
    // The two tables, under isLoading; each throws CloudKitError. A delete refuses a record of another type.
    QCoro::Task<QList<CategoryRecord>> fetchCategories();
    QCoro::Task<> saveCategories(const QList<CategoryRecord>& categories);
    QCoro::Task<> deleteCategory(const CloudRecordID& recordID);
    QCoro::Task<QList<ResolutionRecord>> fetchResolutions();
    QCoro::Task<> saveResolutions(const QList<ResolutionRecord>& resolutions);
    QCoro::Task<> deleteResolution(const CloudRecordID& recordID);

    // The stored catalog, one level at a time; each throws CloudKitError and leaves isLoading alone.
    QCoro::Task<QList<CatalogRecord>> fetchCatalogs();
    QCoro::Task<CatalogRecord> fetchCatalog(const CloudRecordID& recordID);
    QCoro::Task<CatalogPageRecord> fetchCatalogPage(const CloudRecordID& recordID);
    QCoro::Task<QList<CatalogPageRecord>> fetchPages(const CatalogRecord& catalog);
    QCoro::Task<QList<ShelfSectionRecord>> fetchSections(const CatalogPageRecord& page);
    QCoro::Task<QList<CatalogPageRecord>> fetchCatalogPages();
    QCoro::Task<> saveRecord(const CKModel& model);

    // The new page list: `reference` replaces its own entry, or goes before the first entry that is
    // unmanaged or later in `order`, or at the end.
    static QList<CloudReference> upsertReference(const CloudReference& reference, const QString& named,
                                                 const QList<CloudReference>& into, const QStringList& order);

signals:
    void isLoadingChanged(bool isLoading);

private:
    // What a rebuild takes from the stored records before it fetches the chosen ones whole.
    struct Selection;
    struct BuiltSection;

    QCoro::Task<> preloadCategories();
    void setLoading(bool loading);
    void checkCancelled() const;
    void requireAccount() const;

    QCoro::Task<QList<CloudRecord>> fetchAllRecords(const QString& recordType);
    // The walk's reads: the account checked, a record's failure failing the call, errors as CloudKitError.
    QCoro::Task<QList<CloudRecord>> firstPage(const QString& recordType);
    QCoro::Task<CloudRecord> fetchOne(const CloudRecordID& recordID);
    // The referenced records in list order, duplicates kept, ones the answer lacks left out.
    QCoro::Task<QList<CloudRecord>> fetchListed(const QList<CloudReference>& references);
    // Pages through every "Vistrel" record newest first, reading only the keys the rules need, and keeps
    // the names each definition selects, the exclusion set and the 4K pool.
    QCoro::Task<Selection> selectRecords(const QList<SectionDefinition>& definitions);
    // The "Vistrel" records of the names, whole, in the order given; other types and missing ones left out.
    QCoro::Task<QHash<QString, VistrelRecord>> fetchVistrels(const QStringList& names);
    // The current trending list, restricted to the pool.
    QCoro::Task<QList<VistrelRecord>> trendingRecords(const QSet<QString>& pool);
    // The stored trending section, or nothing when it cannot be read.
    QCoro::Task<std::optional<ShelfSectionRecord>> storedTrendingSection();
    // The records a definition's section shows: its selected names fetched whole, or the trending list.
    QList<VistrelRecord> chosenRecords(const SectionDefinition& definition, const Selection& selection,
                                       const QHash<QString, VistrelRecord>& whole,
                                       const QList<VistrelRecord>& trending) const;
    // A definition's section with its title, style and browse route, and for trending its history record.
    QCoro::Task<BuiltSection> buildDefinitionSection(const SectionDefinition& definition,
                                                     const QList<VistrelRecord>& vistrels);
    // The one atomic save of a rebuild, in the order sections, pages, catalog, history; refused whole
    // when a record would exceed the layer's size limit.
    QCoro::Task<> saveCatalogRecords(const QList<ShelfSectionRecord>& sections,
                                     const QList<CatalogPageRecord>& pages, const CatalogRecord& catalog,
                                     const std::optional<TrendingHistoryRecord>& history);

    // Saves, then deletes, in atomic batches of RecordBatch's size under `policy`, one after another.
    QCoro::Task<> modifyInBatches(const QList<CloudRecord>& saves, const QList<CloudRecordID>& deletes,
                                  CloudSavePolicy policy);
    // The index writes, with the stored build date cleared first so that a run failing part-way makes
    // the next run a full one.
    QCoro::Task<> writeSearchIndex(const SearchIndexChanges& changes);
    QCoro::Task<QList<SearchIndexRecord>> searchIndexRecords();
    static SearchIndexRecord makeSearchIndexRecord(const QString& keyword, qint64 count,
                                                   bool keepEmptyTokens);
    // The table operations: under isLoading, the account checked, errors as CloudKitError.
    QCoro::Task<QList<CloudRecord>> fetchTable(const QString& recordType);
    QCoro::Task<> saveTable(const QList<CloudRecord>& records);
    QCoro::Task<> deleteTableRecord(const CloudRecordID& recordID, const QString& recordType);
    std::optional<QString>
    resolvedCategoryIdentifier(const CloudRecord& record,
                               const QHash<CloudRecordID, QString>& categoryIdentifiers) const;

    bool matches(const SectionDefinition& definition, const VistrelRecord& record, bool excluded) const;
    bool isPreferredHero(const VistrelRecord& record) const;
    bool isExcluded(const VistrelRecord& record) const;
    static bool isFourK(const VistrelRecord& record);
    std::optional<CatalogPageRecord>
    makeCatalogPageRecord(const PageDefinition& definition,
                          const QHash<QString, CloudReference>& sectionReferences,
                          const QList<CloudReference>& leadingReferences) const;
    static qint64 storedSize(const CloudRecord& record);

    CloudKitManager& manager_;
    AdminCatalogCache& cache_;
    Clock& clock_;
    std::unique_ptr<TrendingCalculator> trendingCalculator_;
    std::unique_ptr<PopularityCalculator> popularityCalculator_;
    QList<CategoryRecord> categories_;
    bool isLoading_ = false;
    const CancellationToken* token_ = nullptr;
    QCoro::Task<> preload_;
};
