#pragma once

#include "AnalyticsRepresentable.h"

// The library's named event properties.
enum class AnalyticsEventProperty { screen, page, route };

QString toRaw(AnalyticsEventProperty property);
// The case whose raw text is exactly `raw`; any other text is none.
template <> std::optional<AnalyticsEventProperty> fromRaw<AnalyticsEventProperty>(const QString& raw);
inline QString analyticsName(AnalyticsEventProperty property)
{
    return toRaw(property);
}
