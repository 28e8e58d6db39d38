#pragma once

#include <QString>
#include <concepts>
#include <optional>

// A value sent to the analytics client under a name of its own, given by a free analyticsName(value).
template <typename T>
concept AnalyticsRepresentable = requires(const T& value)
{
    {
        analyticsName(value)
        } -> std::convertible_to<QString>;
};

// The case of an enumeration whose raw text is exactly `raw`; each enumeration specialises it.
template <typename T> std::optional<T> fromRaw(const QString& raw);

// The case of `cases` whose name is exactly `raw`.
template <AnalyticsRepresentable T, std::size_t N>
std::optional<T> analyticsCaseFromRaw(const T (&cases)[N], const QString& raw)
{
    for (const T& candidate : cases) {
        if (analyticsName(candidate) == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}
