/*
 * Pages through a user's favourites by position in a list of record IDs. loadInitial() takes the
 * references, handed in or fetched, reduces them to favoriteIds_ and passes on to loadMore(),
 * which requests the IDs from currentIndex_ onward and appends the records found to items_.
 * reload() empties that state and starts over. Code resuming after an await compares its captured
 * generation with generation_, so a request begun before a reload() leaves the new list alone.
 */
#include "UserFavoritesDataSource.h"

#include "CloudAsyncDatabase.h"
#include "ErrorDescriptions.h"
#include "StandardOutput.h"
#include "VistrelRecord.h"

#include <QPointer>

UserFavoritesDataSource::UserFavoritesDataSource(CloudAsyncDatabase& database, FavoritesFetch fetchFavorites,
                                                 QString userId, QObject* parent)
    : PaginatedDataSource(parent), database_(database), fetchFavorites_(std::move(fetchFavorites)),
      userId_(std::move(userId)),
      items_(std::make_unique<BrowseRecordList>())
{
}

void UserFavoritesDataSource::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged();
    }
}

void UserFavoritesDataSource::setHasMoreData(bool hasMoreData)
{
    if (hasMoreData_ != hasMoreData) {
        hasMoreData_ = hasMoreData;
        emit hasMoreDataChanged();
    }
}

QCoro::Task<void> UserFavoritesDataSource::loadInitial(std::optional<QList<CloudReference>> favoriteReferences)
{
    // The page's load and the grid's may overlap: only the first reads the list and its first page.
    if (!items_->records().isEmpty() || claimed_) {
        co_return;
    }
    // Set before the first await; a later assignment would let a second call through while the
    // list is being read. A failed read leaves it set, so a new try goes through reload().
    claimed_ = true;
    const int generation = generation_;
    const QPointer<UserFavoritesDataSource> self(this);
    QList<CloudReference> references;
    if (favoriteReferences) {
        references = *favoriteReferences;
    } else {
        try {
            references = co_await fetchFavorites_(userId_);
        } catch (const std::exception& error) {
            if (self && generation == generation_) {
                StandardOutput::print(QStringLiteral("Failed to fetch user favorites: ") + description(error));
                setHasMoreData(false);
            }
            co_return;
        }
        // self is tested first because generation_ is read through this, which is gone once the
        // source is destroyed.
        if (!self || generation != generation_) {
            co_return;
        }
    }
    favoriteIds_.clear();
    for (const CloudReference& reference : references) {
        favoriteIds_.append(reference.recordID);
    }
    currentIndex_ = 0;
    setHasMoreData(!favoriteIds_.isEmpty());
    co_await loadMore();
}

QCoro::Task<void> UserFavoritesDataSource::loadMore()
{
    if (isLoading_ || !hasMoreData_ || currentIndex_ >= favoriteIds_.size()) {
        setHasMoreData(false);
        co_return;
    }
    setLoading(true);
    const int generation = generation_;
    const QPointer<UserFavoritesDataSource> self(this);
    // With 130 IDs the pages cover positions 0 to 59, 60 to 119 and 120 to 129: the last end is
    // min(120 + 60, 130) = 130, and hasMoreData_ then turns false.
    const qsizetype end = std::min(currentIndex_ + pageSize, favoriteIds_.size());
    const QList<CloudRecordID> page = favoriteIds_.mid(currentIndex_, end - currentIndex_);
    try {
        const QList<CloudRecordResult> results = co_await database_.fetch(page);
        if (!self || generation != generation_) {
            co_return;
        }
        // Keyed by ID so that walking page below restores the list's order, whatever order the
        // results came in. An ID whose result holds no record is left out.
        QHash<CloudRecordID, CloudRecord> found;
        for (const CloudRecordResult& result : results) {
            if (const auto* record = std::get_if<CloudRecord>(&result.result)) {
                found.insert(result.recordID, *record);
            }
        }
        QList<VistrelRecord> records;
        for (const CloudRecordID& id : page) {
            const auto record = found.constFind(id);
            if (record != found.cend()) {
                records.append(VistrelRecord(*record));
            }
        }
        // Moves past the IDs asked for, not the records found: 60 IDs that gave 58 records still
        // advance it by 60.
        currentIndex_ = end;
        setHasMoreData(end < favoriteIds_.size());
        items_->append(records);
        setLoading(false);
    } catch (const std::exception& error) {
        if (!self || generation != generation_) {
            co_return;
        }
        StandardOutput::print(QStringLiteral("Failed to load favorite vistrels: ") + description(error));
        setHasMoreData(false);
        setLoading(false);
    }
}

QCoro::Task<void> UserFavoritesDataSource::reload()
{
    // Raised first, so requests still waiting find a newer generation when they resume. They then
    // return without touching isLoading_, which is why it is cleared here.
    ++generation_;
    claimed_ = false;
    items_->clear();
    favoriteIds_.clear();
    currentIndex_ = 0;
    setHasMoreData(true);
    setLoading(false);
    co_await loadInitial(std::nullopt);
}
