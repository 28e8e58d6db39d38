#pragma once

#include "RangeError.h"

#include <QtGlobal>
#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>
#include <utility>

// The range kinds a value can be clamped to: a...b, a..., ...b, a..<b and ..<b.
template <typename T> struct ClosedRange {
    T lowerBound;
    T upperBound;
};
template <typename T> struct HalfOpenRange {
    T lowerBound;
    T upperBound;
};
template <typename T> struct PartialRangeFrom {
    T lowerBound;
};
template <typename T> struct PartialRangeThrough {
    T upperBound;
};
template <typename T> struct PartialRangeUpTo {
    T upperBound;
};

template <typename T>
concept Number = std::integral<T> || std::floating_point<T>;

namespace NumberHelpersDetail {

// The argument orders of these two matter for values that are not a number: max(p, q) is q when
// q >= p, min(p, q) is q when q < p.
template <typename T> T maximum(T p, T q)
{
    return q >= p ? q : p;
}

template <typename T> T minimum(T p, T q)
{
    return q < p ? q : p;
}

// The greatest value below an exclusive upper bound.
template <Number T> T below(T bound)
{
    if constexpr (std::floating_point<T>) {
        return std::nextafter(bound, -std::numeric_limits<T>::infinity());
    } else {
        if (bound == std::numeric_limits<T>::min()) {
            throw RangeError(QStringLiteral("No value lies below the range's upper bound %1").arg(bound));
        }
        return bound - 1;
    }
}

} // namespace NumberHelpersDetail

template <Number T> T clamped(T x, ClosedRange<T> range)
{
    using namespace NumberHelpersDetail;
    return minimum(range.upperBound, maximum(range.lowerBound, x));
}

template <Number T> T clamped(T x, PartialRangeFrom<T> range)
{
    return NumberHelpersDetail::maximum(range.lowerBound, x);
}

template <Number T> T clamped(T x, PartialRangeThrough<T> range)
{
    return NumberHelpersDetail::minimum(range.upperBound, x);
}

// An empty integer range a..<a clamps to a; an empty floating-point one to the value below a.
template <Number T> T clamped(T x, HalfOpenRange<T> range)
{
    using namespace NumberHelpersDetail;
    if constexpr (std::floating_point<T>) {
        return minimum(below(range.upperBound), maximum(range.lowerBound, x));
    } else {
        const T upper = range.upperBound > range.lowerBound ? range.upperBound - 1 : range.lowerBound;
        return minimum(upper, maximum(range.lowerBound, x));
    }
}

// Throws RangeError for an integer bound at the type's minimum, which has nothing below it.
template <Number T> T clamped(T x, PartialRangeUpTo<T> range)
{
    using namespace NumberHelpersDetail;
    return minimum(below(range.upperBound), x);
}

// Maps x from one range onto another, without clamping.
template <std::floating_point T> T mapped(T x, ClosedRange<T> from, ClosedRange<T> to)
{
    const T offset = x - from.lowerBound;
    const T width = from.upperBound - from.lowerBound;
    const T fraction = offset / width;
    const T span = to.upperBound - to.lowerBound;
    return fraction * span + to.lowerBound;
}

// (1 - t)^2 p0 + 2 (1 - t) t p1 + t^2 p2, in this order of operations; t is not limited to 0...1.
template <std::floating_point T> T quadraticBezier(T t, T p0, T p1, T p2)
{
    const T u = T(1) - t;
    const T uu = u * u;
    const T tt = t * t;
    const T first = p0 * uu;
    const T middle = ((T(2) * p1) * u) * t;
    const T sum = first + middle;
    const T last = p2 * tt;
    return sum + last;
}

// Throws RangeError for a value outside the signed 64-bit range.
template <std::integral I> qint64 intValue(I value)
{
    if (!std::in_range<qint64>(value)) {
        throw RangeError(QStringLiteral("%1 lies outside the signed 64-bit range").arg(value));
    }
    return qint64(value);
}

// Exact up to 53 significant bits, else rounded to the nearest double.
template <std::integral I> double doubleValue(I value)
{
    return double(value);
}
