/*
 * Gives the event properties their text names and finds a property by its name, using toRaw() for
 * both directions.
 */
#include "AnalyticsEventProperty.h"

namespace {

// fromRaw() finds only what is listed here, so a new case belongs here and in the switch.
constexpr AnalyticsEventProperty allProperties[] = {
    AnalyticsEventProperty::screen, AnalyticsEventProperty::page, AnalyticsEventProperty::route};

} // namespace

QString toRaw(AnalyticsEventProperty property)
{
    switch (property) {
    case AnalyticsEventProperty::screen:
        return QStringLiteral("screen");
    case AnalyticsEventProperty::page:
        return QStringLiteral("page");
    case AnalyticsEventProperty::route:
        return QStringLiteral("route");
    }
    return {};
}

template <> std::optional<AnalyticsEventProperty> fromRaw<AnalyticsEventProperty>(const QString& raw)
{
    return analyticsCaseFromRaw(allProperties, raw);
}
