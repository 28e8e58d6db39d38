#pragma once

#include "Preferences.h"

#include <QString>
#include <optional>

// Crash reporting through the optional back end in the bundle
// (Contents/Frameworks/libvistrel-crash-backend.so.1, loaded once, from that path only). Without
// it, or with one of another interface version, every operation returns at once. Main thread only.
//
// start() also installs the crash handler, whose reports are handed to the back end at the next
// start and then deleted; without a back end, a connection string or with "Diagnostics.optOut" set
// they stay on disk, the newest 10 of them.
class Diagnostics {
public:
    Diagnostics() = delete;

    static constexpr int keptReports = 10;

    static const Preferences::Key<bool>& optOut();

    static void start(const QString& dsn, bool debug, const Preferences& suite);
    static void reportError(const QString& domain, qint64 code, const QString& description);
    static void reportMessage(const QString& message);
    static void recordBreadcrumb(const QString& message, const QString& category);
    static void assignUser(const std::optional<QString>& id, const std::optional<QString>& email,
                           const std::optional<QString>& name);
    static void clearUser();

    // Where the back end is loaded from (tests); the next operation loads it from there.
    static void setBackendPath(const QString& path);
    // Where crash reports are written and read (tests); before start().
    static void setReportsFolder(const QString& folder);
};
