#include "Diagnostics.h"

namespace {

Diagnostics::CrashReporter& reporter()
{
    static Diagnostics::CrashReporter value;
    return value;
}

} // namespace

CrashReporterOptions Diagnostics::options(const QString& dsn, bool debug)
{
    CrashReporterOptions options;
    options.dsn = dsn;
    options.enableAppHangTracking = false;
    options.tracesSampleRate = debug ? 1.0 : 0.2;
    options.enableCaptureFailedRequests = false;
    if (debug) {
        options.debug = true;
        options.diagnosticLevel = 2;
    }
    return options;
}

void Diagnostics::start(const QString& dsn, bool debug)
{
    if (reporter()) {
        reporter()(options(dsn, debug));
    }
}

void Diagnostics::setCrashReporter(CrashReporter reporter)
{
    ::reporter() = std::move(reporter);
}
