#pragma once

#include "CrashReporterOptions.h"

#include <functional>

// Crash reporting. It starts only when a crash reporter is installed in the program; without one it
// does nothing and never fails.
class Diagnostics {
public:
    Diagnostics() = delete;

    using CrashReporter = std::function<void(const CrashReporterOptions&)>;

    static void start(const QString& dsn, bool debug);
    // The options start() hands the reporter.
    static CrashReporterOptions options(const QString& dsn, bool debug);
    // The reporter start() starts; none removes it.
    static void setCrashReporter(CrashReporter reporter);
};
