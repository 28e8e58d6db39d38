#pragma once

#include <QString>
#include <functional>

// How the product-analytics client is set up: its ingest key, when it flushes, and where it logs.
struct AnalyticsConfiguration {
    QString apiKey;
    int flushQueueSize = 30;
    int flushIntervalMillis = 30000;
    // The client's console logger; nothing logs nothing.
    std::function<void(const QString&)> logger;
};
