#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// How the product-analytics client is set up: its ingest key and server, when it flushes, and where
// it logs.
struct AnalyticsConfiguration {
    QString apiKey;
    QUrl serverUrl;
    // Names the client's own files (the install identifier), so two programs keep theirs apart.
    QString instanceName;
    int flushQueueSize = 30;
    // 0 or less: no timed flush.
    int flushIntervalMillis = 30000;
    // The client's console logger; none logs nothing.
    std::function<void(const QString&)> logger;

    // The key and server of this build: the environment's VISTREL_ANALYTICS_API_KEY and
    // VISTREL_ANALYTICS_URL, else the build configuration's.
    static AnalyticsConfiguration fromBuild(const QString& instanceName);
    // A key of 32 hexadecimal digits and a server URL.
    bool canSend() const;
};
