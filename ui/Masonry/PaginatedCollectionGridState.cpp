#include "PaginatedCollectionGridState.h"

#include <QLoggingCategory>
#include <exception>

namespace {

Q_LOGGING_CATEGORY(paginatedGrid, "vistrel.ui.paginatedgrid")

} // namespace

PaginatedCollectionGridState::PaginatedCollectionGridState(QObject* parent) : QObject(parent) {}

void PaginatedCollectionGridState::setSource(PaginatedDataSource* source)
{
    if (source_ == source) {
        return;
    }
    if (source_) {
        source_->detach(this);
    }
    source_ = source;
    if (source_) {
        connect(source_, &PaginatedDataSource::isLoadingChanged, this,
                &PaginatedCollectionGridState::showsEmptyStateChanged);
        source_->watchItems(this, [this] { emit showsEmptyStateChanged(); });
    }
    emit sourceChanged();
    emit showsEmptyStateChanged();
    loadInitialIfShown();
}

void PaginatedCollectionGridState::setHasEmptyStateTexts(bool given)
{
    if (hasEmptyStateTexts_ == given) {
        return;
    }
    hasEmptyStateTexts_ = given;
    emit showsEmptyStateChanged();
}

bool PaginatedCollectionGridState::showsEmptyState() const
{
    return source_ && source_->items() && source_->items()->rowCount() == 0 && !source_->isLoading() &&
           hasLoadedInitialData_ && hasEmptyStateTexts_;
}

void PaginatedCollectionGridState::start()
{
    shown_ = true;
    loadInitialIfShown();
}

void PaginatedCollectionGridState::loadInitialIfShown()
{
    if (!shown_ || hasLoadedInitialData_ || !source_) {
        return;
    }
    hasLoadedInitialData_ = true;
    emit showsEmptyStateChanged();
    loadInitial();
}

QCoro::Task<void> PaginatedCollectionGridState::loadInitial()
{
    QPointer<PaginatedDataSource> source = source_;
    try {
        QCoro::Task<void> load = source->loadInitial();
        co_await load;
    } catch (const std::exception& error) {
        qCWarning(paginatedGrid) << "the first load failed:" << error.what();
    } catch (...) {
        qCWarning(paginatedGrid) << "the first load failed";
    }
}
