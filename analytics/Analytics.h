#pragma once

#include "AnalyticsClient.h"
#include "AnalyticsConfiguration.h"
#include "AnalyticsEvent.h"
#include "AnalyticsEventProperty.h"
#include "Preferences.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

// The process's product-analytics client and the library's events. Main thread only.
//
// The suite's "Analytics.optOut" wins over any configuration: while it is set nothing is queued or
// sent, and setting it drops what the client has queued and its user identifier.
class Analytics {
public:
    Analytics() = delete;

    using ClientFactory = std::function<std::unique_ptr<AnalyticsClient>(const AnalyticsConfiguration&)>;
    using EventProperties = std::map<AnalyticsEventProperty, QVariant>;

    static const Preferences::Key<bool>& optOut();

    // Makes the process's client from `configuration` (replacing any earlier one), follows `suite`'s
    // opt-out and sets the user property "app_id" to the main bundle's identifier, or "unknown".
    static void configure(const AnalyticsConfiguration& configuration, Preferences& suite);
    // The same with the identifier given.
    static void configure(const AnalyticsConfiguration& configuration, Preferences& suite,
                          const std::optional<QString>& appId);

    static void setUserIdentifier(const std::optional<QString>& userId);
    static void applyUserProperties(const QVariantMap& properties);
    static void track(AnalyticsEvent event, const std::optional<EventProperties>& properties = std::nullopt);
    static void track(const QString& eventType, const std::optional<QVariantMap>& properties = std::nullopt);
    // A named event with properties of the caller's own enumeration.
    template <AnalyticsRepresentable Property>
    static void track(AnalyticsEvent event, const std::map<Property, QVariant>& properties)
    {
        QVariantMap named;
        for (const auto& [property, value] : properties) {
            named.insert(analyticsName(property), value);
        }
        track(toRaw(event), named);
    }
    static void trackScreen(const QString& screen);
    static void trackPage(const QString& page);

    // Carried by every event unless the event gives its own value of the same name.
    static QVariantMap& defaultEventProperties();

    // The client configure() made; none before it.
    static AnalyticsClient* shared();
    // The client for a configuration: VISTREL_ANALYTICS_RECORD=FILE records into FILE; a key and
    // a server send over the network; anything else sends nothing.
    static std::unique_ptr<AnalyticsClient> makeClient(const AnalyticsConfiguration& configuration);
    // Replaces makeClient() (tests); none restores it.
    static void setClientFactory(ClientFactory factory);
};
