#pragma once

#include "Publisher.h"

class ScreenParametersMonitor;
class SessionMonitor;

// Shared publishers of system events. Each is built once, on first use, over the process's monitors;
// a subscriber receives only what happens after it subscribed.
class SystemPublisher {
public:
    SystemPublisher() = delete;

    // The machine woke from sleep.
    static Publisher<Void> didWake();
    // A screen was added, removed, made primary or changed its geometry.
    static Publisher<Void> screenParametersChanged();
    // True when the screen locks (or the screensaver starts), false when it unlocks.
    static Publisher<bool> screenLocked();
    static Publisher<Void> screenParametersChangedOrDidWake();

    // The same over given monitors, for tests.
    static Publisher<Void> didWake(const SessionMonitor& session);
    static Publisher<bool> screenLocked(const SessionMonitor& session);
    static Publisher<Void> screenParametersChanged(const ScreenParametersMonitor& screens);
};
