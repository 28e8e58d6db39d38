#include "DashboardService.h"

#include "AsyncRecordBatch.h"

#include <QHash>
#include <QScopeGuard>
#include <algorithm>

namespace {

const QString unknown = QStringLiteral("Unknown");

} // namespace

DashboardService::DashboardService(CloudKitManager& manager, QObject* parent)
    : QObject(parent), manager_(manager)
{
}

void DashboardService::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged(loading);
    }
}

QCoro::Task<QList<std::pair<QString, qint64>>>
DashboardService::countBuckets(const QString& key, const std::function<QString(const CloudRecord*)>& bucket,
                               const QStringList& order)
{
    const QString field = key;
    const std::function<QString(const CloudRecord*)> bucketOf = bucket;
    const QStringList positions = order;
    setLoading(true);
    const auto closing = qScopeGuard([this] { setLoading(false); });
    if (lastError_) {
        lastError_.reset();
        emit lastErrorChanged();
    }
    const CloudQuery newestFirst{QStringLiteral("Vistrel"),
                                 CloudPredicate::alwaysTrue(),
                                 {CloudSortDescriptor{QStringLiteral("creationDate"), false}}};
    QHash<QString, qint64> counts;
    std::optional<CloudQueryCursor> cursor;
    do {
        auto fetching = AsyncRecordBatch::page(manager_.database(), newestFirst, cursor, QStringList{field},
                                               CloudDatabase::maximumResults);
        const CloudQueryPage page = co_await fetching;
        for (const CloudRecordResult& result : page.matchResults) {
            ++counts[bucketOf(std::get_if<CloudRecord>(&result.result))];
        }
        cursor = page.cursor;
    } while (cursor);
    QList<std::pair<QString, qint64>> sorted;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        sorted.append({it.key(), it.value()});
    }
    const auto position = [&positions](const QString& text) {
        const qsizetype index = positions.indexOf(text);
        return index < 0 ? positions.size() : index;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
        const qsizetype left = position(a.first);
        const qsizetype right = position(b.first);
        return left != right ? left < right : a.first < b.first;
    });
    co_return sorted;
}

QCoro::Task<QList<DashboardService::ResolutionTierStats>> DashboardService::resolutionTierStats()
{
    auto counting = countBuckets(
        QStringLiteral("resolutionTier"),
        [](const CloudRecord* record) {
            const std::optional<QString> tier =
                record ? record->get<QString>(QStringLiteral("resolutionTier")) : std::nullopt;
            return tier.value_or(unknown);
        },
        tierOrder());
    const QList<std::pair<QString, qint64>> counts = co_await counting;
    QList<ResolutionTierStats> stats;
    for (const auto& [tier, count] : counts) {
        stats.append({tier, count});
    }
    co_return stats;
}

QCoro::Task<QList<DashboardService::FormatStats>> DashboardService::formatStats()
{
    auto counting = countBuckets(
        QStringLiteral("aspectRatio"),
        [](const CloudRecord* record) {
            const std::optional<double> ratio =
                record ? record->get<double>(QStringLiteral("aspectRatio")) : std::nullopt;
            if (!ratio) {
                return unknown;
            }
            return *ratio >= ultrawideThreshold ? QStringLiteral("Ultrawide") : QStringLiteral("Standard");
        },
        formatOrder());
    const QList<std::pair<QString, qint64>> counts = co_await counting;
    QList<FormatStats> stats;
    for (const auto& [format, count] : counts) {
        stats.append({format, count});
    }
    co_return stats;
}
