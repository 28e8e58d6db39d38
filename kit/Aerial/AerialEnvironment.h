#pragma once

#include "AerialStorePaths.h"
#include "Clock.h"
#include "SystemProcesses.h"

#include <QVersionNumber>

// What the aerial integration needs of its surroundings: where the stores lie, which system version is
// emulated (26 and later use the modern per-user store; 27 changes entry shapes and strictness), the
// clock for its waits, the system's processes and the legacy store's group.
struct AerialEnvironment {
    QString systemRoot = AerialStorePaths::defaultSystemRoot();
    int systemMajorVersion = emulatedSystemMajorVersion();
    Clock* clock = &Clock::system();
    SystemProcesses* processes = &SystemProcesses::system();
    // The group the daemon gives the legacy store to; its members stage files there.
    QString legacyStoreGroup = QStringLiteral("vistrel");

    bool isAtLeast27() const { return systemMajorVersion >= 27; }

    // The system version the stores are laid out for: VISTREL_SYSTEM_VERSION (its major number), else 26.
    static int emulatedSystemMajorVersion();
    // The whole emulated version, major.minor.patch; 26.0.0 by default.
    static QVersionNumber emulatedSystemVersion();
};
