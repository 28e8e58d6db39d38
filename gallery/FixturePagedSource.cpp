#include "FixturePagedSource.h"

#include <QCoroSignal>
#include <stdexcept>

namespace {

enum Role { idRole = Qt::UserRole + 1, titleRole, ordinalRole };

} // namespace

FixturePagedSource::FixturePagedSource(QObject* parent, Clock& clock)
    : PaginatedDataSource(parent), clock_(clock), model_(std::make_unique<QStandardItemModel>())
{
    model_->setItemRoleNames({{idRole, "id"}, {titleRole, "title"}, {ordinalRole, "ordinal"}});
}

bool FixturePagedSource::hasMoreData() const
{
    return model_->rowCount() < total_;
}

void FixturePagedSource::loadFirstPage()
{
    loadInitial();
}

QCoro::Task<void> FixturePagedSource::loadInitial()
{
    return load(QStringLiteral("initial"));
}

QCoro::Task<void> FixturePagedSource::loadMore()
{
    return load(QStringLiteral("more"));
}

QCoro::Task<void> FixturePagedSource::reload()
{
    if (!loading_) {
        const bool hadMore = hasMoreData();
        model_->clear();
        model_->setItemRoleNames({{idRole, "id"}, {titleRole, "title"}, {ordinalRole, "ordinal"}});
        pagesLoaded_ = 0;
        if (hadMore != hasMoreData()) {
            emit hasMoreDataChanged();
        }
    }
    return load(QStringLiteral("reload"));
}

QCoro::Task<void> FixturePagedSource::load(const QString& requestedKind)
{
    const QString kind = requestedKind;
    if (loading_ || (kind != QLatin1String("reload") && kind != QLatin1String("initial") && !hasMoreData())) {
        co_return;
    }
    if (kind == QLatin1String("initial") && model_->rowCount() > 0) {
        co_return;
    }
    setLoading(true);
    if (delay_ > 0) {
        auto pending = clock_.schedule(delay_, this, [this] { emit delayElapsed(); });
        auto elapsed = qCoro(this, &FixturePagedSource::delayElapsed);
        co_await elapsed;
    }
    ++loadCount_;
    if (failAfter_ >= 0 && pagesLoaded_ >= failAfter_) {
        setLoading(false);
        emit loaded(kind, model_->rowCount(), true);
        throw std::runtime_error("the fixture source fails after " + std::to_string(failAfter_) + " pages");
    }
    const bool hadMore = hasMoreData();
    const int start = model_->rowCount();
    const int count = std::max(0, std::min(pageSize_, total_ - start));
    QList<QStandardItem*> rows;
    rows.reserve(count);
    for (int ordinal = start; ordinal < start + count; ++ordinal) {
        auto* row = new QStandardItem;
        row->setData(QStringLiteral("item-%1").arg(ordinal), idRole);
        row->setData(QStringLiteral("%1 %2").arg(titlePrefix_).arg(ordinal + 1), titleRole);
        row->setData(ordinal, ordinalRole);
        rows.append(row);
    }
    if (!rows.isEmpty()) {
        model_->invisibleRootItem()->appendRows(rows);
    }
    ++pagesLoaded_;
    setLoading(false);
    if (hadMore != hasMoreData()) {
        emit hasMoreDataChanged();
    }
    emit loaded(kind, model_->rowCount(), false);
}

void FixturePagedSource::setLoading(bool loading)
{
    if (loading_ != loading) {
        loading_ = loading;
        emit isLoadingChanged();
    }
}
