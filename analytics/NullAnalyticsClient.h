#pragma once

#include "AnalyticsClient.h"

// Sends nothing: the client without a key, without a server, or opted out.
class NullAnalyticsClient : public AnalyticsClient {
public:
    void setUserProperties(const QVariantMap&) override {}
    void setUserId(const std::optional<QString>&) override {}
    void track(const QString&, const std::optional<QVariantMap>&) override {}
    void discardPending() override {}
};
