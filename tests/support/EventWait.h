#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

// Runs the event loop until `done` holds or `timeoutMilliseconds` pass; for events that come from
// outside the test (file watches, D-Bus, other processes), never for timers a test can drive itself.
inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMilliseconds = 10000)
{
    QDeadlineTimer deadline(timeoutMilliseconds);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}
