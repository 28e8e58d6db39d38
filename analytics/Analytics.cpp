#include "Analytics.h"

#include "Bundle.h"

namespace {

struct State {
    Analytics::ClientFactory factory;
    std::unique_ptr<AnalyticsClient> client;
};

State& state()
{
    static State value;
    return value;
}

} // namespace

void Analytics::configure(const AnalyticsConfiguration& configuration)
{
    configure(configuration, Bundle::main().bundleIdentifier());
}

void Analytics::configure(const AnalyticsConfiguration& configuration, const std::optional<QString>& appId)
{
    State& current = state();
    current.client = current.factory ? current.factory(configuration) : nullptr;
    if (!current.client) {
        current.client = std::make_unique<NullAnalyticsClient>();
    }
    current.client->setUserProperty(QStringLiteral("app_id"), appId.value_or(QStringLiteral("unknown")));
}

void Analytics::track(const AnalyticsEvent& event, const QVariantMap& properties)
{
    track(event.name, properties);
}

void Analytics::track(const QString& eventType, const std::optional<QVariantMap>& properties)
{
    if (AnalyticsClient* client = shared()) {
        client->track(eventType, properties.value_or(QVariantMap()));
    }
}

void Analytics::setUserID(const QString& userID)
{
    if (AnalyticsClient* client = shared()) {
        client->setUserID(userID);
    }
}

void Analytics::setUserProperties(const QVariantMap& properties)
{
    if (AnalyticsClient* client = shared()) {
        client->setUserProperties(properties);
    }
}

void Analytics::trackPage(const QString& page)
{
    track(QStringLiteral("page_viewed"), QVariantMap{{QStringLiteral("page"), page}});
}

AnalyticsClient* Analytics::shared()
{
    return state().client.get();
}

void Analytics::setClientFactory(ClientFactory factory)
{
    state().factory = std::move(factory);
}
