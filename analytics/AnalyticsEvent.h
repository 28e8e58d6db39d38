#pragma once

#include "AnalyticsRepresentable.h"

// The library's named product events.
enum class AnalyticsEvent { appLaunched, screenViewed, pageViewed, routeChanged };

QString toRaw(AnalyticsEvent event);
// The case whose raw text is exactly `raw`; any other text (another letter case too) is none.
template <> std::optional<AnalyticsEvent> fromRaw<AnalyticsEvent>(const QString& raw);
inline QString analyticsName(AnalyticsEvent event)
{
    return toRaw(event);
}
