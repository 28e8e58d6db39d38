#pragma once

#include "BrowseFilters.h"
#include "BrowseRecordList.h"
#include "BrowseSearchTerms.h"
#include "CatalogService.h"
#include "PaginatedDataSource.h"
#include "TagBlocking.h"
#include "TrendingSource.h"

#include <functional>
#include <memory>
#include <optional>

class CloudAsyncDatabase;

// The Browse page's records, a page of 60 at a time: the catalog query under the filters (one prefix
// query per page, or up to eight for a search of several words, ranked by relevance with the overflow
// held back for the next page), or the trending order read in batches of names, of which the store reads
// only the records the filters hold for. Every record is checked again on the client against the search,
// the section keywords, the filters and the blocked tags.
//
// Each reload() starts a new generation; a load of an older one that comes back writes nothing and prints
// "Load task was cancelled, discarding results". Main thread.
class BrowseDataSource : public PaginatedDataSource {
    Q_OBJECT
    Q_PROPERTY(QString searchQuery READ searchQueryText NOTIFY searchQueryChanged)
    Q_PROPERTY(bool hasSearchQuery READ hasSearchQuery NOTIFY searchQueryChanged)

public:
    struct Services {
        CatalogService& catalog;
        CloudAsyncDatabase& database;
        TrendingSource& trending;
        // Read by every load.
        std::function<TagBlocking()> tagBlocking;
        // Told of every non-empty search.
        std::function<void(const QString& term)> searched;
        // Awaited before every load: the cloud's first account check, without which the catalog refuses
        // every query.
        std::function<QCoro::Task<>()> accountChecked = {};
    };

    static constexpr int pageSize = 60;
    static constexpr int maximumSearchQueries = 8;
    static constexpr int trendingBatch = 60;
    static constexpr int filteredTrendingBatch = 240;

    BrowseDataSource(Services services, const std::optional<QString>& searchQuery,
                     const QStringList& baseKeywords, const BrowseFilters& filters,
                     QObject* parent = nullptr);

    QAbstractItemModel* items() const override { return items_.get(); }
    const QList<VistrelRecord>& records() const { return items_->records(); }
    bool isLoading() const override { return isLoading_; }
    bool hasMoreData() const override { return hasMoreData_; }
    const std::optional<QString>& searchQuery() const { return searchQuery_; }
    QString searchQueryText() const { return searchQuery_.value_or(QString()); }
    bool hasSearchQuery() const { return searchQuery_.has_value(); }
    const QStringList& baseKeywords() const { return baseKeywords_; }
    const BrowseFilters& filters() const { return filters_; }
    // Takes effect with the next reload().
    void setFilters(const BrowseFilters& filters) { filters_ = filters; }

    // The first page, when nothing is loaded yet.
    QCoro::Task<void> loadInitial() override;
    QCoro::Task<void> loadMore() override;
    // Drops what is loaded and starts the first page again; returns once that load is under way.
    QCoro::Task<void> reload() override;
    // The trimmed text becomes the search (none when it is empty), then the page reloads.
    QCoro::Task<void> search(const QString& query);

    bool matchesActiveFilters(const VistrelRecord& record, const std::optional<BrowseSearchContext>& search,
                              const TagBlocking& blocking) const;

    // Loads still waiting for the cloud, superseded ones included: the source and its catalog service
    // must outlive them.
    bool hasRunningLoads() const { return runningLoads_ > 0; }

signals:
    void searchQueryChanged();
    void allLoadsEnded();

private:
    // What a load checks every record against, held by value so that a worker may check pages too.
    struct RecordCheck {
        BrowseFilters filters;
        QStringList baseKeywords;
        std::optional<BrowseSearchContext> search;
        TagBlocking blocking;

        bool matches(const VistrelRecord& record) const;
        QList<VistrelRecord> matching(const QList<VistrelRecord>& records) const;
        // matches() as a worker calls it.
        std::function<bool(const CloudRecord&)> keeps() const;
        // The vistrels the filters' store predicates hold for, which the database checks before it reads a
        // record: never one that matches() keeps.
        CloudQuery storeMatching() const;
        // The check of the records of a query for the first search term's keyword prefix, which need not
        // check that term again where the prefix implies it.
        RecordCheck afterKeywordQuery() const;
        // Keeps the matches of each page of a search's first term, and asks for the next page while fewer
        // than a page's worth match, counting the `held` back before, and fewer than the most queries ran.
        std::function<bool(CatalogService::Page&)> searchPageSift(qsizetype held) const;
    };

    QCoro::Task<CatalogService::Page> query(const std::optional<VistrelPaginationCursor>& cursor,
                                            const std::optional<QStringList>& keywords);
    // Prints the cancellation line when a newer reload() began after `generation`.
    bool superseded(quint64 generation) const;
    void finish(const QList<VistrelRecord>& records);
    void setLoading(bool loading);
    void setHasMoreData(bool hasMore);

    Services services_;
    std::unique_ptr<BrowseRecordList> items_;
    bool isLoading_ = false;
    bool hasMoreData_ = true;
    std::optional<QString> searchQuery_;
    QStringList baseKeywords_;
    BrowseFilters filters_;
    std::optional<VistrelPaginationCursor> cursor_;
    QStringList sortedVistrelIDs_;
    qsizetype currentOffset_ = 0;
    QList<VistrelRecord> bufferedSearchResults_;
    quint64 generation_ = 0;
    int runningLoads_ = 0;
};
