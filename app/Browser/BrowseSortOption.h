#pragma once

#include "CloudQuery.h"
#include "RawEnumeration.h"
#include "TrendingSource.h"

#include <optional>

class VistrelRecord;

// The orders the Browse page sorts its results by.
enum class BrowseSortOption { mostRecent, mostPopular, popularThisWeek, popularThisMonth };

template <> struct EnumerationCases<BrowseSortOption> {
    static constexpr std::array values{BrowseSortOption::mostRecent, BrowseSortOption::mostPopular,
                                       BrowseSortOption::popularThisWeek, BrowseSortOption::popularThisMonth};
};

// "Most Recent", "Most Popular (All Time)", "Most Popular (This Week)", "Most Popular (This Month)".
QString toRaw(BrowseSortOption option);
// "Most Recent", "Most Popular", "Popular This Week", "Popular This Month".
QString title(BrowseSortOption option);
// Newest first for mostRecent, most popular first for the others.
CloudSortDescriptor sortDescriptor(BrowseSortOption option);
// The two weekly and monthly trends list records in the trending source's order.
std::optional<TrendingWindow> trendingWindow(BrowseSortOption option);
bool usesTrendingOrder(BrowseSortOption option);
// The tie-break of equally relevant records: popularity (for the popularity orders), then creation date,
// newest first, a missing date last, then record name.
bool precedesInSortOrder(const VistrelRecord& a, const VistrelRecord& b, BrowseSortOption option);
