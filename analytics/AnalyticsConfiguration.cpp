/*
 * Fills a configuration from the environment or, failing that, from values compiled in, and
 * decides whether it is complete enough for a network client.
 */
#include "AnalyticsConfiguration.h"

#include <QRegularExpression>

#ifndef VISTREL_ANALYTICS_API_KEY
#define VISTREL_ANALYTICS_API_KEY ""
#endif
#ifndef VISTREL_ANALYTICS_URL
#define VISTREL_ANALYTICS_URL ""
#endif

namespace {

// A variable that is set but empty counts as unset, so it cannot blank a built-in value.
QString setting(const char* name, const char* built)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromUtf8(built) : QString::fromUtf8(value);
}

} // namespace

AnalyticsConfiguration AnalyticsConfiguration::fromBuild(const QString& instanceName)
{
    AnalyticsConfiguration configuration;
    configuration.apiKey = setting("VISTREL_ANALYTICS_API_KEY", VISTREL_ANALYTICS_API_KEY);
    configuration.serverUrl = QUrl(setting("VISTREL_ANALYTICS_URL", VISTREL_ANALYTICS_URL));
    configuration.instanceName = instanceName;
    return configuration;
}

bool AnalyticsConfiguration::canSend() const
{
    // Static, so the pattern is built once and reused by later calls.
    static const QRegularExpression key(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return key.match(apiKey).hasMatch() && serverUrl.isValid() && !serverUrl.isEmpty();
}
