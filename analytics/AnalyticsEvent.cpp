/*
 * Maps the named events to their wire texts and back; the way back searches the list below by
 * comparing toRaw() results, so each text is spelled once.
 */
#include "AnalyticsEvent.h"

namespace {

// A case left out here would still be sent but never found by fromRaw().
constexpr AnalyticsEvent allEvents[] = {AnalyticsEvent::appLaunched, AnalyticsEvent::screenViewed,
                                        AnalyticsEvent::pageViewed, AnalyticsEvent::routeChanged};

} // namespace

QString toRaw(AnalyticsEvent event)
{
    switch (event) {
    case AnalyticsEvent::appLaunched:
        return QStringLiteral("app_launched");
    case AnalyticsEvent::screenViewed:
        return QStringLiteral("screen_viewed");
    case AnalyticsEvent::pageViewed:
        return QStringLiteral("page_viewed");
    case AnalyticsEvent::routeChanged:
        return QStringLiteral("route_changed");
    }
    return {};
}

template <> std::optional<AnalyticsEvent> fromRaw<AnalyticsEvent>(const QString& raw)
{
    return analyticsCaseFromRaw(allEvents, raw);
}
