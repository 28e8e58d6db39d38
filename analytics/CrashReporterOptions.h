/*
 * Plain settings with their defaults; the defaulted operator== compares two sets member by member,
 * the connection string included.
 */
#pragma once

#include <QString>

// The settings crash reporting starts with.
struct CrashReporterOptions {
    QString dsn;
    bool enableAppHangTracking = false;
    double tracesSampleRate = 0.2;
    bool enableCaptureFailedRequests = false;
    bool debug = false;
    int diagnosticLevel = 0;

    bool operator==(const CrashReporterOptions&) const = default;
};
