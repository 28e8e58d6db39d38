#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// A product-analytics client: it takes each call at once and delivers on its own, never blocking.
// An absent property map and an empty one are different calls.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    virtual void setUserProperties(const QVariantMap& properties) = 0;
    virtual void setUserId(const std::optional<QString>& userId) = 0;
    virtual void track(const QString& eventType, const std::optional<QVariantMap>& properties) = 0;
    // Drops what is queued and not yet sent, and the user identifier.
    virtual void discardPending() = 0;
};
