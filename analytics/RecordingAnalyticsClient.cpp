#include "RecordingAnalyticsClient.h"

#include "Analytics.h"

RecordingAnalyticsClient::RecordingAnalyticsClient(std::shared_ptr<Recorded> recorded)
    : recorded_(std::move(recorded))
{
}

void RecordingAnalyticsClient::setUserProperty(const QString& name, const QString& value)
{
    recorded_->userProperties.append({name, value});
}

void RecordingAnalyticsClient::track(const QString& event, const QVariantMap& properties)
{
    recorded_->events.append({event, properties});
}

void RecordingAnalyticsClient::setUserID(const QString& userID)
{
    recorded_->userIDs.append(userID);
}

void RecordingAnalyticsClient::setUserProperties(const QVariantMap& properties)
{
    recorded_->userPropertySets.append(properties);
}

std::shared_ptr<RecordingAnalyticsClient::Recorded> RecordingAnalyticsClient::install()
{
    auto recorded = std::make_shared<Recorded>();
    Analytics::setClientFactory([recorded](const AnalyticsConfiguration&) {
        return std::make_unique<RecordingAnalyticsClient>(recorded);
    });
    Analytics::configure({}, std::nullopt);
    Analytics::setClientFactory({});
    recorded->userProperties.clear();
    return recorded;
}
