#pragma once

#include <QString>
#include <functional>

// One entry of a grid's sort menu: its title, which is also its identity, and the order it sorts by
// (true when the first item belongs before the second).
template <typename Item> struct SortOption {
    QString title;
    std::function<bool(const Item&, const Item&)> comparator;

    friend bool operator==(const SortOption& a, const SortOption& b) { return a.title == b.title; }
};
