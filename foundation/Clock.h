#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

// A pending call made by Clock::schedule; destroying the handle or calling cancel() stops it.
class ScheduledCall {
public:
    virtual ~ScheduledCall() = default;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// Time and timers behind one interface, so timing logic (debounce, retries, polling) can be driven
// by a manual clock in tests. The system clock runs calls on the context object's thread.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds on a clock that never goes back; the system clock's also counts while the machine sleeps.
    virtual qint64 monotonicMilliseconds() const = 0;
    virtual QDateTime now() const = 0;
    // Runs `action` once after `delayMilliseconds`, unless the handle is cancelled or released,
    // or `context` is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<ScheduledCall> schedule(qint64 delayMilliseconds, QObject* context,
                                                                  std::function<void()> action) = 0;

    static Clock& system();
};
