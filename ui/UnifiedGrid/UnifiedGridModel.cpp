#include "UnifiedGridModel.h"

#include <QTimer>
#include <cmath>

UnifiedGridModel::UnifiedGridModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    // The proxy's own sort is stable, so rows that the comparator does not separate keep their order.
    sort(0);
    connect(this, &QAbstractItemModel::modelReset, this, &UnifiedGridModel::updateEmptyState);
    connect(this, &QAbstractItemModel::rowsInserted, this, &UnifiedGridModel::updateEmptyState);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &UnifiedGridModel::updateEmptyState);
    connect(this, &QAbstractItemModel::layoutChanged, this, &UnifiedGridModel::updateEmptyState);
}

void UnifiedGridModel::setSortTitles(const QStringList& titles)
{
    if (sortTitles_ != titles) {
        sortTitles_ = titles;
        emit sortTitlesChanged();
    }
}

void UnifiedGridModel::setSelectedSort(const QString& title, RowComparator comparator)
{
    comparator_ = std::move(comparator);
    if (selectedSortTitle_ != title) {
        selectedSortTitle_ = title;
        emit selectedSortTitleChanged();
    }
    invalidate();
    sort(0);
}

bool UnifiedGridModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return comparator_ ? comparator_(left.row(), right.row()) : false;
}

void UnifiedGridModel::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged();
        updateEmptyState();
    }
}

bool UnifiedGridModel::showsEmptyState() const
{
    return rowCount() == 0 && !isLoading_ && !isRefreshing_ && hasAppeared_;
}

void UnifiedGridModel::updateEmptyState()
{
    const bool shows = showsEmptyState();
    if (shows != showsEmptyState_) {
        showsEmptyState_ = shows;
        emit showsEmptyStateChanged();
    }
}

void UnifiedGridModel::setRefreshing(bool refreshing)
{
    if (isRefreshing_ != refreshing) {
        isRefreshing_ = refreshing;
        emit isRefreshingChanged();
        updateEmptyState();
    }
}

QCoro::Task<> UnifiedGridModel::runRefresh(const quint64& generation)
{
    const quint64 mine = generation;
    if (refresh_) {
        const Refresh refresh = refresh_;
        QCoro::Task<> running = refresh();
        co_await running;
    }
    // A refresh that a newer one superseded leaves the flag to the newer one.
    if (mine == refreshGeneration_) {
        setRefreshing(false);
    }
}

QCoro::Task<> UnifiedGridModel::performRefresh()
{
    const quint64 generation = ++refreshGeneration_;
    setRefreshing(true);
    QCoro::Task<> running = runRefresh(generation);
    co_await running;
}

void UnifiedGridModel::refresh()
{
    performRefresh();
}

void UnifiedGridModel::startInitialRefresh()
{
    if (hasAppeared_ || !refresh_) {
        return;
    }
    hasAppeared_ = true;
    emit hasAppearedChanged();
    const quint64 generation = ++refreshGeneration_;
    setRefreshing(true);
    runRefresh(generation);
}

int UnifiedGridModel::columnCount(double width)
{
    const double columns = std::trunc((width + spacing) / (minimumColumnWidth + spacing));
    return columns < 2 || !std::isfinite(columns) ? 1 : int(columns);
}

void UnifiedGridModel::updateColumnCount(double width)
{
    const int count = columnCount(width);
    // The latest width decides: a report still queued for an earlier width is dropped.
    latestColumnCount_ = count;
    if (count == reportedColumnCount_) {
        return;
    }
    QTimer::singleShot(0, this, [this, count] { reportColumnCount(count); });
}

void UnifiedGridModel::reportColumnCount(int count)
{
    if (count != latestColumnCount_ || count == reportedColumnCount_) {
        return;
    }
    reportedColumnCount_ = count;
    emit columnCountReported(count);
}

int UnifiedGridModel::rowOf(const QString& identity) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (data(index(row, 0), identityRole_).toString() == identity) {
            return row;
        }
    }
    return -1;
}

void UnifiedGridModel::setScrollTarget(const QString& identity)
{
    if (identity == scrollTarget_) {
        return;
    }
    scrollTarget_ = identity;
    emit scrollTargetChanged();
    if (identity.isEmpty()) {
        return;
    }
    const int row = rowOf(identity);
    if (row >= 0) {
        emit scrollRequested(row);
    }
    scrollTarget_.clear();
    emit scrollTargetChanged();
}
