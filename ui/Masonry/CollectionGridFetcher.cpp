#include "CollectionGridFetcher.h"

#include <QLoggingCategory>
#include <cmath>
#include <exception>

namespace {

Q_LOGGING_CATEGORY(collectionGrid, "vistrel.ui.collectiongrid")

QVariant firstId(const QAbstractItemModel* model)
{
    if (!model || model->rowCount() == 0) {
        return {};
    }
    const int role = model->roleNames().key(QByteArrayLiteral("id"), Qt::UserRole);
    return model->data(model->index(0, 0), role);
}

} // namespace

CollectionGridFetcher::CollectionGridFetcher(QObject* parent) : QObject(parent) {}

void CollectionGridFetcher::setSource(PaginatedDataSource* source)
{
    if (source_ == source) {
        return;
    }
    if (source_) {
        source_->detach(this);
    }
    source_ = source;
    firstItemId_ = source_ ? firstId(source_->items()) : QVariant();
    if (source_) {
        connect(source_, &PaginatedDataSource::hasMoreDataChanged, this,
                &CollectionGridFetcher::canLoadMoreChanged);
        source_->watchItems(this, [this] { itemsChanged(); });
    }
    emit sourceChanged();
    emit canLoadMoreChanged();
}

bool CollectionGridFetcher::canLoadMore() const
{
    return source_ && source_->hasMoreData();
}

void CollectionGridFetcher::setLoadMoreViewHeight(double height)
{
    if (!std::isfinite(height) || height == loadMoreViewHeight_) {
        return;
    }
    loadMoreViewHeight_ = height;
    emit loadMoreViewHeightChanged();
}

void CollectionGridFetcher::loadIfEmpty()
{
    if (canLoadMore() && !loading_ && source_->items() && source_->items()->rowCount() == 0) {
        start();
    }
}

void CollectionGridFetcher::evaluate(double distance)
{
    // A NaN distance fails every comparison below, so it never fetches.
    if (!canLoadMore() || !(distance <= 0.8 * loadMoreViewHeight_) || loading_ ||
        !(std::abs(distance - lastLoadOffset_) > 50)) {
        return;
    }
    setLastLoadOffset(distance);
    start();
}

void CollectionGridFetcher::start()
{
    loading_ = true;
    emit loadingChanged();
    fetch();
}

QCoro::Task<void> CollectionGridFetcher::fetch()
{
    QPointer<CollectionGridFetcher> self(this);
    QPointer<PaginatedDataSource> source = source_;
    bool failed = false;
    try {
        QCoro::Task<void> load = source->loadMore();
        co_await load;
    } catch (const std::exception& error) {
        failed = true;
        qCWarning(collectionGrid) << "loading more items failed:" << error.what();
    } catch (...) {
        failed = true;
        qCWarning(collectionGrid) << "loading more items failed";
    }
    if (!self) {
        co_return;
    }
    loading_ = false;
    emit loadingChanged();
    emit fetchFinished(failed);
}

void CollectionGridFetcher::itemsChanged()
{
    const QVariant first = firstId(source_ ? source_->items() : nullptr);
    // A first page arriving in an empty list continues it; another first item starts a new one.
    if (!first.isValid() || (firstItemId_.isValid() && first != firstItemId_)) {
        setLastLoadOffset(0);
    }
    firstItemId_ = first;
}

void CollectionGridFetcher::setLastLoadOffset(double offset)
{
    if (offset == lastLoadOffset_) {
        return;
    }
    lastLoadOffset_ = offset;
    emit lastLoadOffsetChanged();
}
