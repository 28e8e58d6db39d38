#pragma once

#include "RawEnumeration.h"

// The orders the Browse page sorts its results by.
enum class BrowseSortOption { mostRecent, mostPopular, popularThisWeek, popularThisMonth };

template <> struct EnumerationCases<BrowseSortOption> {
    static constexpr std::array values{BrowseSortOption::mostRecent, BrowseSortOption::mostPopular,
                                       BrowseSortOption::popularThisWeek, BrowseSortOption::popularThisMonth};
};

// "Most Recent", "Most Popular (All Time)", "Most Popular (This Week)", "Most Popular (This Month)".
QString toRaw(BrowseSortOption option);
