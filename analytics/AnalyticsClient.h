#pragma once

#include "AnalyticsConfiguration.h"

#include <QString>
#include <QVariantMap>
#include <memory>

// A product-analytics client. The network client comes later; until then the do-nothing client is made.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    virtual void setUserProperty(const QString& name, const QString& value) = 0;
    virtual void track(const QString& event, const QVariantMap& properties) = 0;
    virtual void setUserID(const QString&) {}
    // Each value as its text, unless the client sends typed values.
    virtual void setUserProperties(const QVariantMap& properties)
    {
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            setUserProperty(it.key(), it.value().toString());
        }
    }
};

// Sends nothing.
class NullAnalyticsClient : public AnalyticsClient {
public:
    void setUserProperty(const QString&, const QString&) override {}
    void track(const QString&, const QVariantMap&) override {}
};
