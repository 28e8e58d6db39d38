#include "BrowseDataSource.h"

#include "CloudAsyncDatabase.h"
#include "StandardOutput.h"

namespace {

template <typename E> std::optional<QSet<E>> nonEmpty(const QSet<E>& set)
{
    return set.isEmpty() ? std::nullopt : std::optional<QSet<E>>(set);
}

template <typename E> std::optional<QStringList> rawValues(const QSet<E>& set)
{
    if (set.isEmpty()) {
        return std::nullopt;
    }
    QStringList raws;
    for (const E value : set) {
        raws.append(toRaw(value));
    }
    return raws;
}

template <typename E>
bool selects(const QSet<E>& selected, const std::optional<QString>& raw, bool lowerCased = false)
{
    return raw && std::any_of(selected.cbegin(), selected.cend(), [&](E value) {
               return (lowerCased ? toRaw(value).toLower() : toRaw(value)) == *raw;
           });
}

QString errorDescription(const std::exception& error)
{
    if (const auto* described = dynamic_cast<const Error*>(&error)) {
        return described->description();
    }
    return QString::fromUtf8(error.what());
}

} // namespace

BrowseDataSource::BrowseDataSource(Services services, const std::optional<QString>& searchQuery,
                                   const QStringList& baseKeywords, const BrowseFilters& filters,
                                   QObject* parent)
    : PaginatedDataSource(parent), services_(std::move(services)),
      items_(std::make_unique<BrowseRecordList>()), searchQuery_(searchQuery), baseKeywords_(baseKeywords),
      filters_(filters)
{
}

QCoro::Task<void> BrowseDataSource::loadInitial()
{
    if (items_->rowCount() == 0) {
        auto loading = loadMore();
        co_await loading;
    }
}

QCoro::Task<void> BrowseDataSource::reload()
{
    ++generation_;
    items_->clear();
    cursor_.reset();
    sortedVistrelIDs_.clear();
    currentOffset_ = 0;
    bufferedSearchResults_.clear();
    setHasMoreData(true);
    setLoading(false);
    loadMore();
    co_return;
}

QCoro::Task<void> BrowseDataSource::search(const QString& query)
{
    const QString trimmed = query.trimmed();
    const std::optional<QString> text = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    if (text != searchQuery_) {
        searchQuery_ = text;
        emit searchQueryChanged();
    }
    auto reloading = reload();
    co_await reloading;
    if (text && services_.searched) {
        services_.searched(*text);
    }
}

QCoro::Task<void> BrowseDataSource::loadMore()
{
    if (isLoading_ || !hasMoreData_) {
        co_return;
    }
    const quint64 generation = generation_;
    ++runningLoads_;
    const std::unique_ptr<BrowseDataSource, void (*)(BrowseDataSource*)> running(
        this, [](BrowseDataSource* source) {
            if (--source->runningLoads_ == 0) {
                emit source->allLoadsEnded();
            }
        });
    setLoading(true);
    const std::optional<BrowseSearchContext> search = searchTerms(searchQuery_);
    const TagBlocking blocking = services_.tagBlocking ? services_.tagBlocking() : TagBlocking();
    const RecordCheck check{filters_, baseKeywords_, search, blocking};
    const BrowseSortOption sortOption = filters_.sortOption;
    // Results for a text with no word to look for (one letter, punctuation) are none, not everything.
    if (!search && searchQuery_ && !searchQuery_->trimmed().isEmpty()) {
        setHasMoreData(false);
        finish({});
        co_return;
    }
    try {
        if (services_.accountChecked) {
            QCoro::Task<> checking = services_.accountChecked();
            co_await checking;
            if (superseded(generation)) {
                co_return;
            }
        }
        if (const std::optional<TrendingWindow> window = trendingWindow(sortOption)) {
            if (sortedVistrelIDs_.isEmpty()) {
                auto ranking = services_.trending.trendingVistrelIDs(*window);
                const QStringList ids = co_await ranking;
                if (superseded(generation)) {
                    co_return;
                }
                sortedVistrelIDs_ = ids;
                currentOffset_ = 0;
            }
            const bool filtersLocally = filters_.hasFilter() || search || blocking.isActive();
            const qsizetype batchSize = filtersLocally ? filteredTrendingBatch : trendingBatch;
            // The batches of a page are read and checked on the worker in one call, so that the records left
            // out are dropped where they were made and a page waits for the worker once.
            auto fetching = services_.database.fetchKept(sortedVistrelIDs_, currentOffset_, batchSize,
                                                         filtersLocally ? pageSize : 0, check.storeMatching(),
                                                         check.keeps());
            const CloudAsyncDatabase::KeptRecords kept = co_await fetching;
            if (superseded(generation)) {
                co_return;
            }
            QList<VistrelRecord> page;
            page.reserve(kept.records.size());
            for (const CloudRecord& record : kept.records) {
                page.append(VistrelRecord(record));
            }
            currentOffset_ = kept.end;
            setHasMoreData(currentOffset_ < sortedVistrelIDs_.size());
            finish(rankedByRelevance(page, search, sortOption));
        } else if (search && search->terms.size() >= 2) {
            QList<VistrelRecord> buffer = std::exchange(bufferedSearchResults_, {});
            std::optional<VistrelPaginationCursor> cursor = cursor_;
            // Held-back records without a cursor are the end of the results: served as they are, since
            // a query without a cursor would start over from the first page.
            if (buffer.isEmpty() || cursor) {
                // The first term's pages are checked on the worker as they come, so that the queries of a
                // page follow each other there without a trip back to this thread between them.
                auto fetching = services_.catalog.fetchFilteredVistrelPages(
                    check.afterKeywordQuery().searchPageSift(buffer.size()), cursor, pageSize,
                    search->terms.first(),
                    CatalogService::filterPredicates(nonEmpty(filters_.categories),
                                                     nonEmpty(filters_.resolutions),
                                                     nonEmpty(filters_.formats), rawValues(filters_.colors),
                                                     rawValues(filters_.motionLevels)),
                    sortDescriptor(filters_.sortOption));
                const CatalogService::Page read = co_await fetching;
                if (superseded(generation)) {
                    co_return;
                }
                buffer += read.records;
                cursor = read.cursor;
            }
            buffer = rankedByRelevance(buffer, search, sortOption);
            bufferedSearchResults_ = buffer.mid(pageSize);
            cursor_ = cursor;
            setHasMoreData(!bufferedSearchResults_.isEmpty() || cursor_.has_value());
            finish(buffer.mid(0, pageSize));
        } else {
            std::optional<QStringList> keywords;
            if (search) {
                keywords = QStringList{search->terms.first()};
            } else if (!baseKeywords_.isEmpty()) {
                keywords = baseKeywords_;
            }
            auto fetching = query(cursor_, keywords);
            const CatalogService::Page result = co_await fetching;
            if (superseded(generation)) {
                co_return;
            }
            cursor_ = result.cursor;
            setHasMoreData(cursor_.has_value());
            finish((search ? check.afterKeywordQuery() : check).matching(result.records));
        }
    } catch (const std::exception& error) {
        if (superseded(generation)) {
            co_return;
        }
        StandardOutput::print(QStringLiteral("Failed to load vistrels: ") + errorDescription(error));
        setHasMoreData(false);
        setLoading(false);
    }
}

QCoro::Task<CatalogService::Page>
BrowseDataSource::query(const std::optional<VistrelPaginationCursor>& cursor,
                        const std::optional<QStringList>& keywords)
{
    auto fetching = services_.catalog.fetchFilteredVistrels(
        cursor, pageSize, keywords, nonEmpty(filters_.categories), nonEmpty(filters_.resolutions),
        nonEmpty(filters_.formats), rawValues(filters_.colors), rawValues(filters_.motionLevels),
        sortDescriptor(filters_.sortOption));
    co_return co_await fetching;
}

bool BrowseDataSource::matchesActiveFilters(const VistrelRecord& record,
                                            const std::optional<BrowseSearchContext>& search,
                                            const TagBlocking& blocking) const
{
    return RecordCheck{filters_, baseKeywords_, search, blocking}.matches(record);
}

bool BrowseDataSource::RecordCheck::matches(const VistrelRecord& record) const
{
    if (search && !matchesAllSearchTerms(record, search->terms)) {
        return false;
    }
    if (!baseKeywords.isEmpty()) {
        const QStringList keywords = record.keywords();
        const bool matches = std::any_of(keywords.cbegin(), keywords.cend(), [this](const QString& keyword) {
            const QString lowered = keyword.toLower();
            return std::any_of(baseKeywords.cbegin(), baseKeywords.cend(), [&lowered](const QString& base) {
                return lowered.startsWith(base.toLower());
            });
        });
        if (!matches) {
            return false;
        }
    }
    if (!filters.categories.isEmpty() && !selects(filters.categories, record.categoryIdentifier(), true)) {
        return false;
    }
    if (!filters.resolutions.isEmpty() && !selects(filters.resolutions, record.resolutionTier())) {
        return false;
    }
    if (!filters.formats.isEmpty()) {
        const std::optional<double> ratio = record.aspectRatio();
        const VistrelFormat format =
            ratio && *ratio >= 2.2 ? VistrelFormat::ultrawide : VistrelFormat::standard;
        if (!filters.formats.contains(format)) {
            return false;
        }
    }
    if (!filters.colors.isEmpty()) {
        const QStringList colors = record.colors();
        const bool shares = std::any_of(colors.cbegin(), colors.cend(), [this](const QString& color) {
            return selects(filters.colors, std::optional<QString>(color));
        });
        if (!shares) {
            return false;
        }
    }
    if (!filters.motionLevels.isEmpty() && !selects(filters.motionLevels, record.motionLevel())) {
        return false;
    }
    return blocking.allows(record);
}

BrowseDataSource::RecordCheck BrowseDataSource::RecordCheck::afterKeywordQuery() const
{
    RecordCheck check = *this;
    if (check.search && !check.search->terms.isEmpty() &&
        keywordPrefixMatchesTerm(check.search->terms.first())) {
        check.search->terms.removeFirst();
    }
    return check;
}

std::function<bool(const CloudRecord&)> BrowseDataSource::RecordCheck::keeps() const
{
    return [check = *this](const CloudRecord& record) { return check.matches(VistrelRecord(record)); };
}

CloudQuery BrowseDataSource::RecordCheck::storeMatching() const
{
    // A vistrel without an aspect ratio is standard here, where the store's "less than" leaves it out.
    const std::optional<QSet<VistrelFormat>> formats =
        filters.formats == QSet<VistrelFormat>{VistrelFormat::ultrawide} ? nonEmpty(filters.formats)
                                                                         : std::nullopt;
    return CloudQuery{VistrelRecord::recordType(),
                      CloudPredicate::all(CatalogService::filterPredicates(
                          nonEmpty(filters.categories), nonEmpty(filters.resolutions), formats,
                          rawValues(filters.colors), rawValues(filters.motionLevels))),
                      {}};
}

std::function<bool(CatalogService::Page&)> BrowseDataSource::RecordCheck::searchPageSift(qsizetype held) const
{
    return [check = *this, matched = held, queries = 0](CatalogService::Page& page) mutable {
        page.records = check.matching(page.records);
        matched += page.records.size();
        return matched < pageSize && ++queries < maximumSearchQueries;
    };
}

QList<VistrelRecord> BrowseDataSource::RecordCheck::matching(const QList<VistrelRecord>& records) const
{
    QList<VistrelRecord> kept;
    for (const VistrelRecord& record : records) {
        if (matches(record)) {
            kept.append(record);
        }
    }
    return kept;
}

bool BrowseDataSource::superseded(quint64 generation) const
{
    if (generation == generation_) {
        return false;
    }
    StandardOutput::print(QStringLiteral("Load task was cancelled, discarding results"));
    return true;
}

void BrowseDataSource::finish(const QList<VistrelRecord>& records)
{
    items_->append(records);
    setLoading(false);
}

void BrowseDataSource::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged();
    }
}

void BrowseDataSource::setHasMoreData(bool hasMore)
{
    if (hasMoreData_ != hasMore) {
        hasMoreData_ = hasMore;
        emit hasMoreDataChanged();
    }
}
