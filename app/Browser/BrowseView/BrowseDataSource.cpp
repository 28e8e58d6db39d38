#include "BrowseDataSource.h"

#include "CloudAsyncDatabase.h"
#include "StandardOutput.h"

#include <QHash>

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
    const BrowseSortOption sortOption = filters_.sortOption;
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
            QList<VistrelRecord> page;
            while (page.size() < pageSize && currentOffset_ < sortedVistrelIDs_.size()) {
                const qsizetype end = std::min(currentOffset_ + batchSize, sortedVistrelIDs_.size());
                QList<CloudRecordID> batch;
                for (qsizetype index = currentOffset_; index < end; ++index) {
                    batch.append(CloudRecordID{sortedVistrelIDs_[index]});
                }
                auto fetching = services_.database.fetch(batch);
                const QList<CloudRecordResult> results = co_await fetching;
                if (superseded(generation)) {
                    co_return;
                }
                QHash<QString, CloudRecord> found;
                for (const CloudRecordResult& result : results) {
                    if (const auto* record = std::get_if<CloudRecord>(&result.result)) {
                        found.insert(result.recordID.recordName, *record);
                    }
                }
                for (const CloudRecordID& id : batch) {
                    if (const auto record = found.constFind(id.recordName); record != found.cend()) {
                        page += matching({VistrelRecord(*record)}, search, blocking);
                    }
                }
                currentOffset_ = end;
                if (!filtersLocally) {
                    break;
                }
            }
            setHasMoreData(currentOffset_ < sortedVistrelIDs_.size());
            finish(rankedByRelevance(page, search, sortOption));
        } else if (search && search->terms.size() >= 2) {
            QList<VistrelRecord> buffer = std::exchange(bufferedSearchResults_, {});
            std::optional<VistrelPaginationCursor> cursor = cursor_;
            // Held-back records without a cursor are the end of the results: served as they are, since
            // a query without a cursor would start over from the first page.
            if (buffer.isEmpty() || cursor) {
                const QStringList firstTerm{search->terms.first()};
                for (int queries = 1;; ++queries) {
                    auto fetching = query(cursor, firstTerm);
                    const CatalogService::Page result = co_await fetching;
                    if (superseded(generation)) {
                        co_return;
                    }
                    buffer += matching(result.records, search, blocking);
                    cursor = result.cursor;
                    if (buffer.size() >= pageSize || !cursor || queries == maximumSearchQueries) {
                        break;
                    }
                }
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
            finish(matching(result.records, search, blocking));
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
    if (search && !matchesAllSearchTerms(record, search->terms)) {
        return false;
    }
    if (!baseKeywords_.isEmpty()) {
        const QStringList keywords = record.keywords();
        const bool matches = std::any_of(keywords.cbegin(), keywords.cend(), [this](const QString& keyword) {
            const QString lowered = keyword.toLower();
            return std::any_of(baseKeywords_.cbegin(), baseKeywords_.cend(), [&lowered](const QString& base) {
                return lowered.startsWith(base.toLower());
            });
        });
        if (!matches) {
            return false;
        }
    }
    if (!filters_.categories.isEmpty() && !selects(filters_.categories, record.categoryIdentifier(), true)) {
        return false;
    }
    if (!filters_.resolutions.isEmpty() && !selects(filters_.resolutions, record.resolutionTier())) {
        return false;
    }
    if (!filters_.formats.isEmpty()) {
        const std::optional<double> ratio = record.aspectRatio();
        const VistrelFormat format =
            ratio && *ratio >= 2.2 ? VistrelFormat::ultrawide : VistrelFormat::standard;
        if (!filters_.formats.contains(format)) {
            return false;
        }
    }
    if (!filters_.colors.isEmpty()) {
        const QStringList colors = record.colors();
        const bool shares = std::any_of(colors.cbegin(), colors.cend(), [this](const QString& color) {
            return selects(filters_.colors, std::optional<QString>(color));
        });
        if (!shares) {
            return false;
        }
    }
    if (!filters_.motionLevels.isEmpty() && !selects(filters_.motionLevels, record.motionLevel())) {
        return false;
    }
    return blocking.allows(record);
}

QList<VistrelRecord> BrowseDataSource::matching(const QList<VistrelRecord>& records,
                                                const std::optional<BrowseSearchContext>& search,
                                                const TagBlocking& blocking) const
{
    QList<VistrelRecord> kept;
    for (const VistrelRecord& record : records) {
        if (matchesActiveFilters(record, search, blocking)) {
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
