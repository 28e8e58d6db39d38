#pragma once

#include <QString>

// A product event, sent under its name.
struct AnalyticsEvent {
    QString name;

    static AnalyticsEvent appLaunched() { return {QStringLiteral("app_launched")}; }
};
