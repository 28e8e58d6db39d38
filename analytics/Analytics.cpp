/*
 * Passes the library's event and user calls to one client held in a process-wide state. Each
 * configure() replaces the opt-out observation and the client, caches the opt-out flag and tags
 * the user with the application identifier. The calls go through sendingClient(), so before
 * configure() and while opted out they are dropped, not kept for later. Default event properties
 * and the client factory share that state but outlive a reconfiguration.
 */
#include "Analytics.h"

#include "Bundle.h"
#include "Clock.h"
#include "HttpAnalyticsClient.h"
#include "NullAnalyticsClient.h"
#include "RecordingAnalyticsClient.h"

#include <QCoreApplication>

namespace {

struct State {
    Analytics::ClientFactory factory;
    std::unique_ptr<AnalyticsClient> client;
    QVariantMap defaultEventProperties;
    QString appId;
    bool optedOut = false;
    // Owns the opt-out observation of the present configuration.
    std::unique_ptr<QObject> observer;
};

State& state()
{
    static State value;
    return value;
}

// The client and its network objects go with the application, not after it at exit, where the network
// thread's objects were left behind.
void releaseClient()
{
    State& current = state();
    // The observer goes first, because its callback uses the client without a null check.
    current.observer.reset();
    current.client.reset();
}

// The client while sending is allowed.
AnalyticsClient* sendingClient()
{
    State& current = state();
    return current.optedOut ? nullptr : current.client.get();
}

void tagWithAppId()
{
    if (AnalyticsClient* client = sendingClient()) {
        client->setUserProperties({{QStringLiteral("app_id"), state().appId}});
    }
}

} // namespace

const Preferences::Key<bool>& Analytics::optOut()
{
    static const Preferences::Key<bool> key{QStringLiteral("Analytics.optOut"), false};
    return key;
}

void Analytics::configure(const AnalyticsConfiguration& configuration, Preferences& suite)
{
    configure(configuration, suite, Bundle::main().bundleIdentifier());
}

void Analytics::configure(const AnalyticsConfiguration& configuration, Preferences& suite,
                          const std::optional<QString>& appId)
{
    State& current = state();
    // Post routines add up, so a repeated configure(), which finds a client, does not register
    // another.
    if (!current.client) {
        qAddPostRoutine(releaseClient);
    }
    current.observer = std::make_unique<QObject>();
    current.client = current.factory ? current.factory(configuration) : makeClient(configuration);
    // A factory may return null; the substitute keeps the pointer usable for the callback below
    // and for shared().
    if (!current.client) {
        current.client = std::make_unique<NullAnalyticsClient>();
    }
    current.appId = appId.value_or(QStringLiteral("unknown"));
    current.optedOut = suite.get(optOut());
    suite.observe<bool>(optOut(), current.observer.get(), [](bool, bool optedOut) {
        State& now = state();
        if (optedOut == now.optedOut) {
            return;
        }
        now.optedOut = optedOut;
        if (optedOut) {
            now.client->discardPending();
        } else {
            // Tagging is skipped while opted out, so opting in has to do it; a user identifier
            // given meanwhile is not restored.
            tagWithAppId();
        }
    });
    tagWithAppId();
}

void Analytics::setUserIdentifier(const std::optional<QString>& userId)
{
    if (AnalyticsClient* client = sendingClient()) {
        client->setUserId(userId);
    }
}

void Analytics::applyUserProperties(const QVariantMap& properties)
{
    if (AnalyticsClient* client = sendingClient()) {
        client->setUserProperties(properties);
    }
}

void Analytics::track(AnalyticsEvent event, const std::optional<EventProperties>& properties)
{
    if (!properties) {
        track(toRaw(event), std::nullopt);
        return;
    }
    // The unwrapped map matches the header's template overload exactly, which turns the keys into
    // names and calls the text overload.
    track(event, *properties);
}

void Analytics::track(const QString& eventType, const std::optional<QVariantMap>& properties)
{
    AnalyticsClient* client = sendingClient();
    if (!client) {
        return;
    }
    // The event's values overwrite the defaults: {a: 1, b: 2} with {b: 3} gives {a: 1, b: 3}. An
    // empty result goes out as an absent map, even when the caller passed an empty one.
    QVariantMap merged = state().defaultEventProperties;
    if (properties) {
        merged.insert(*properties);
    }
    client->track(eventType, merged.isEmpty() ? std::nullopt : std::optional<QVariantMap>(merged));
}

void Analytics::trackScreen(const QString& screen)
{
    track(AnalyticsEvent::screenViewed, EventProperties{{AnalyticsEventProperty::screen, screen}});
}

void Analytics::trackPage(const QString& page)
{
    track(AnalyticsEvent::pageViewed, EventProperties{{AnalyticsEventProperty::page, page}});
}

QVariantMap& Analytics::defaultEventProperties()
{
    return state().defaultEventProperties;
}

// Returned even while opted out; calls made directly on it do not pass through sendingClient().
AnalyticsClient* Analytics::shared()
{
    return state().client.get();
}

std::unique_ptr<AnalyticsClient> Analytics::makeClient(const AnalyticsConfiguration& configuration)
{
    const QString recordFile = qEnvironmentVariable("VISTREL_ANALYTICS_RECORD");
    // Checked first, so recording wins even over a configuration that could send.
    if (!recordFile.isEmpty()) {
        return std::make_unique<RecordingAnalyticsClient>(recordFile);
    }
    if (configuration.canSend()) {
        return std::make_unique<HttpAnalyticsClient>(configuration, Clock::system(),
                                                     HttpAnalyticsClient::defaultInstallIdFolder());
    }
    return std::make_unique<NullAnalyticsClient>();
}

void Analytics::setClientFactory(ClientFactory factory)
{
    state().factory = std::move(factory);
}
