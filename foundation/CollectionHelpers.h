#pragma once

#include "RangeError.h"

#include <QtGlobal>
#include <algorithm>
#include <concepts>
#include <iterator>
#include <optional>
#include <type_traits>

// The present elements, in order: a QList<std::optional<T>> gives a QList<T>.
template <template <typename...> class Container, typename T, typename... Rest>
Container<T> compacted(const Container<std::optional<T>, Rest...>& items)
{
    Container<T> result;
    for (const auto& item : items) {
        if (item) {
            result.push_back(*item);
        }
    }
    return result;
}

// Consecutive chunks of `size` elements, the last one holding the rest; an empty list gives none.
// Throws RangeError for a size below 1.
template <template <typename...> class Container, typename T, typename... Rest>
Container<Container<T>> chunked(const Container<T, Rest...>& items, qint64 size)
{
    if (size < 1) {
        throw RangeError(QStringLiteral("The chunk size must be at least 1, not %1").arg(size));
    }
    Container<Container<T>> chunks;
    const qint64 count = qint64(items.size());
    // The end is found without adding past the count, so no size can overflow it.
    for (qint64 start = 0; start < count;) {
        const qint64 end = start + std::min(size, count - start);
        chunks.push_back(Container<T>(items.begin() + start, items.begin() + end));
        start = end;
    }
    return chunks;
}

// The element at `offset` positions from the start, or nothing when that lies outside the list.
template <typename Container>
std::optional<typename Container::value_type> safeOffset(const Container& items, qint64 offset)
{
    if (offset < 0 || offset >= qint64(std::size(items))) {
        return std::nullopt;
    }
    return *std::next(std::begin(items), offset);
}

// The element at an index of a list indexed from 0, or nothing when the list has no such index.
template <typename Container>
requires std::random_access_iterator<typename Container::const_iterator>
    std::optional<typename Container::value_type> safe(const Container& items, qint64 index)
{
    return safeOffset(items, index);
}

// count - 1, so -1 for an empty list.
template <typename Container> qint64 lastIndex(const Container& items)
{
    return qint64(std::size(items)) - 1;
}

// The elements added from 0 in order, in the element type. Throws RangeError when an integer sum
// overflows.
template <typename Container> typename Container::value_type sum(const Container& items)
{
    using T = typename Container::value_type;
    T total = T(0);
    for (const auto& item : items) {
        if constexpr (std::integral<T>) {
            if (__builtin_add_overflow(total, item, &total)) {
                throw RangeError(QStringLiteral("The sum overflows its element type"));
            }
        } else {
            total = total + item;
        }
    }
    return total;
}

// The mean, 0 for an empty list. Integers give a double, unless the element type is asked for:
// average<int>(items) divides in integers, truncating toward zero.
template <typename Result = void, typename Container, typename T = typename Container::value_type,
          typename R = std::conditional_t<std::is_void_v<Result>,
                                          std::conditional_t<std::integral<T>, double, T>, Result>>
R average(const Container& items)
{
    static_assert(std::is_same_v<R, T> || (std::integral<T> && std::is_same_v<R, double>),
                  "an average is a double or the element type");
    const auto count = std::size(items);
    if (count == 0) {
        return R(0);
    }
    if constexpr (std::is_same_v<R, T>) {
        return R(sum(items) / T(count));
    } else {
        return double(sum(items)) / double(count);
    }
}
