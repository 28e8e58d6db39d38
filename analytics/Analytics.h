#pragma once

#include "AnalyticsClient.h"
#include "AnalyticsEvent.h"

#include <functional>
#include <memory>
#include <optional>

// The process's product-analytics client. Main thread only.
class Analytics {
public:
    Analytics() = delete;

    using ClientFactory = std::function<std::unique_ptr<AnalyticsClient>(const AnalyticsConfiguration&)>;

    // Creates the shared client from `configuration` (replacing any earlier one) and sets the user
    // property "app_id" to the main bundle's identifier, or "unknown".
    static void configure(const AnalyticsConfiguration& configuration);
    // The same with the identifier given; configure() reads it from the main bundle.
    static void configure(const AnalyticsConfiguration& configuration, const std::optional<QString>& appId);
    // Sends through the shared client; nothing before configure().
    static void track(const AnalyticsEvent& event, const QVariantMap& properties = {});
    // An event by name; no properties sends none.
    static void track(const QString& eventType, const std::optional<QVariantMap>& properties = std::nullopt);
    // Both need a configured client; nothing is sent before configure().
    static void setUserID(const QString& userID);
    static void setUserProperties(const QVariantMap& properties);
    // The event "page_viewed" with the one property "page".
    static void trackPage(const QString& page);

    static AnalyticsClient* shared();
    // Makes the clients configure() creates; the default makes do-nothing clients.
    static void setClientFactory(ClientFactory factory);
};
