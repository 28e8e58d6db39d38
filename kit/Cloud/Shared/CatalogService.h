#pragma once

#include "CatalogPageRecord.h"
#include "CatalogRecord.h"
#include "CategoryRecord.h"
#include "CloudKitManager.h"
#include "ResolutionRecord.h"
#include "VistrelCategory.h"
#include "VistrelFormat.h"
#include "VistrelPaginationCursor.h"
#include "VistrelRecord.h"
#include "VistrelResolution.h"

#include <QObject>
#include <QSet>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// Reads the browse catalog from the public database: the catalog record, its pages, sections,
// categories and resolutions, and the filtered, paged vistrel query with its merged keyword search.
// Every operation but fetchData checks the account first and throws CloudKitError.
class CatalogService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    struct Page {
        QList<VistrelRecord> records;
        std::optional<VistrelPaginationCursor> cursor; // nothing: the results are exhausted
    };

    explicit CatalogService(CloudKitManager& manager = CloudKitManager::shared(), QObject* parent = nullptr);

    bool isLoading() const { return isLoading_; }

    // Nothing when no record has that name.
    QCoro::Task<std::optional<CatalogRecord>> fetchCatalog(QString recordName);
    QCoro::Task<QList<CatalogPageRecord>> fetchCatalogPages();
    // In the order the batch fetch yields them; a record that fails is left out.
    QCoro::Task<QList<VistrelRecord>> fetchSectionVistrels(QString sectionRecordName);
    QCoro::Task<QList<VistrelRecord>> searchVistrels(QString keyword);
    // The body of an http or https URL answered with a 2xx status.
    QCoro::Task<QByteArray> fetchData(QUrl url);
    QCoro::Task<QList<CategoryRecord>> fetchCategories();
    QCoro::Task<QList<ResolutionRecord>> fetchResolutions();

    // One page of vistrels. A filter that is absent or empty contributes nothing.
    QCoro::Task<Page> fetchFilteredVistrels(std::optional<VistrelPaginationCursor> cursor, int limit,
                                            std::optional<QStringList> keywords = std::nullopt,
                                            std::optional<QSet<VistrelCategory>> categories = std::nullopt,
                                            std::optional<QSet<VistrelResolution>> resolutions = std::nullopt,
                                            std::optional<QSet<VistrelFormat>> formats = std::nullopt,
                                            std::optional<QStringList> colors = std::nullopt,
                                            std::optional<QStringList> motionLevels = std::nullopt,
                                            std::optional<CloudSortDescriptor> sortDescriptor = std::nullopt);

    // Pages of fetchFilteredVistrels for one keyword under filterPredicates(), each continuing the one
    // before, read in one worker task: `sift`, called there with each page, may drop records from it and
    // says whether the next page is wanted. The records of every page as sifted, and the last one's cursor.
    QCoro::Task<Page> fetchFilteredVistrelPages(std::function<bool(Page&)> sift,
                                                std::optional<VistrelPaginationCursor> cursor, int limit,
                                                QString keyword, QList<CloudPredicate> filters,
                                                std::optional<CloudSortDescriptor> sortDescriptor);

    // Unique, trimmed, lower-cased, non-empty prefixes in the order of their first occurrence.
    static QStringList normalizedKeywordPrefixes(const std::optional<QStringList>& keywords);
    static QList<CloudPredicate> filterPredicates(const std::optional<QSet<VistrelCategory>>& categories,
                                                  const std::optional<QSet<VistrelResolution>>& resolutions,
                                                  const std::optional<QSet<VistrelFormat>>& formats,
                                                  const std::optional<QStringList>& colors,
                                                  const std::optional<QStringList>& motionLevels);
    static QStringList categoryIdentifiers(const QSet<VistrelCategory>& categories);
    static QStringList resolutionTierNames(const QSet<VistrelResolution>& resolutions);
    static QList<VistrelRecord> sortedRecords(QList<VistrelRecord> records,
                                              const std::optional<CloudSortDescriptor>& sortDescriptor);
    static bool recordPrecedes(const VistrelRecord& a, const VistrelRecord& b, const CloudSortDescriptor& by);

signals:
    void isLoadingChanged(bool isLoading);

private:
    struct KeywordPageResult {
        QString prefix;
        QList<VistrelRecord> records;
        std::optional<CloudQueryCursor> cursor;
    };
    using MergedState = VistrelPaginationCursor::MergedKeywordPaginationState;

    using QueryStart = std::variant<CloudQuery, CloudQueryCursor>;

    // The query of at most one prefix under the filters, continued from `cursor` when it is one of its own.
    static QueryStart singlePrefixQuery(const QStringList& prefixes, QList<CloudPredicate> filters,
                                        const std::optional<VistrelPaginationCursor>& cursor,
                                        const std::optional<CloudSortDescriptor>& sortDescriptor);
    // The vistrels of a query page; a record that failed adds its line to `failures`.
    static Page vistrelPage(const CloudQueryPage& page, QStringList& failures);
    // Each page, as vistrels, goes through `sift` and is added to `pages`; the lines of failed records go
    // to `failures`. Not made in a coroutine: GCC 12 gives a lambda made inside one a copy of a parameter
    // that shares its storage.
    static std::function<bool(const CloudQueryPage&)> collectingPages(std::function<bool(Page&)> sift,
                                                                      std::shared_ptr<Page> pages,
                                                                      std::shared_ptr<QStringList> failures);
    QCoro::Task<Page> fetchVistrelsPage(QueryStart from, int limit);
    QCoro::Task<KeywordPageResult> fetchPrefixPage(QString prefix, std::optional<CloudQueryCursor> cursor,
                                                   CloudPredicate predicate, int limit,
                                                   std::optional<CloudSortDescriptor> sortDescriptor);
    QCoro::Task<Page> fetchMergedKeywordPage(QStringList prefixes, std::optional<MergedState> state,
                                             int limit, QList<CloudPredicate> filterPredicates,
                                             std::optional<CloudSortDescriptor> sortDescriptor);
    // One request of a record type, every entry required.
    QCoro::Task<QList<CloudRecord>> queryAll(CloudQuery query);
    void requireAccount();
    void setLoading(bool loading);

    CloudKitManager& manager_;
    bool isLoading_ = false;
    QNetworkAccessManager* network_ = nullptr;
};
