#pragma once

#include "RangeError.h"

#include <QList>
#include <QtGlobal>
#include <algorithm>
#include <unordered_set>

// The elements in the order of their first occurrence, each once.
template <typename Container> Container uniqued(const Container& items)
{
    std::unordered_set<typename Container::value_type> seen;
    Container result;
    for (const auto& item : items) {
        if (seen.insert(item).second) {
            result.push_back(item);
        }
    }
    return result;
}

template <typename Container> void unique(Container& items)
{
    items = uniqued(items);
}

// Removes the element at `from` and inserts it at `to` of the shortened list, so moving the first of
// four to 2 gives second, third, first, fourth. Throws RangeError unless both indices lie in
// 0...count - 1.
template <typename Container> void move(Container& items, qint64 from, qint64 to)
{
    const qint64 count = qint64(items.size());
    if (from < 0 || from >= count || to < 0 || to >= count) {
        throw RangeError(QStringLiteral("Cannot move from index %1 to index %2 in a list of %3 elements")
                             .arg(from)
                             .arg(to)
                             .arg(count));
    }
    const auto first = items.begin();
    if (from < to) {
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        std::rotate(first + to, first + from, first + from + 1);
    }
}

// A list move: the elements at `offsets` (in list order) put before the element that stood at
// `destination`, an offset into the list before the move (clamped to the list).
template <typename Container>
Container movedOffsets(const Container& items, const QList<int>& offsets, int destination)
{
    Container moving;
    Container rest;
    int before = 0;
    for (int i = 0; i < int(items.size()); ++i) {
        if (offsets.contains(i)) {
            moving.push_back(items[i]);
            before += i < destination ? 1 : 0;
        } else {
            rest.push_back(items[i]);
        }
    }
    const int at = std::clamp(destination - before, 0, int(rest.size()));
    for (int k = 0; k < int(moving.size()); ++k) {
        rest.insert(rest.begin() + at + k, moving[k]);
    }
    return rest;
}
