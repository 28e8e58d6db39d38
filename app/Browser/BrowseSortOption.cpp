#include "BrowseSortOption.h"

#include "CatalogService.h"

namespace {

struct Texts {
    const char* raw;
    const char* title;
};

constexpr Texts texts[] = {{"Most Recent", "Most Recent"},
                           {"Most Popular (All Time)", "Most Popular"},
                           {"Most Popular (This Week)", "Popular This Week"},
                           {"Most Popular (This Month)", "Popular This Month"}};
static_assert(std::size(texts) == EnumerationCases<BrowseSortOption>::values.size());

} // namespace

QString toRaw(BrowseSortOption option)
{
    return QString::fromLatin1(texts[int(option)].raw);
}

QString title(BrowseSortOption option)
{
    return QString::fromLatin1(texts[int(option)].title);
}

CloudSortDescriptor sortDescriptor(BrowseSortOption option)
{
    return {option == BrowseSortOption::mostRecent ? QStringLiteral("creationDate")
                                                   : QStringLiteral("popularityScore"),
            false};
}

std::optional<TrendingWindow> trendingWindow(BrowseSortOption option)
{
    switch (option) {
    case BrowseSortOption::popularThisWeek:
        return TrendingWindow::week;
    case BrowseSortOption::popularThisMonth:
        return TrendingWindow::month;
    default:
        return std::nullopt;
    }
}

bool usesTrendingOrder(BrowseSortOption option)
{
    return trendingWindow(option).has_value();
}

bool precedesInSortOrder(const VistrelRecord& a, const VistrelRecord& b, BrowseSortOption option)
{
    return CatalogService::recordPrecedes(a, b, sortDescriptor(option));
}
