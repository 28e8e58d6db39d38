#pragma once

#include "Clock.h"

#include <coroutine>
#include <memory>

// co_await ClockSleep(clock, milliseconds, context): resumes the coroutine on the clock's timer, so a
// manual clock in tests drives every wait.
class ClockSleep {
public:
    ClockSleep(Clock& clock, qint64 milliseconds, QObject* context)
        : clock_(clock), milliseconds_(milliseconds), context_(context)
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        call_ = clock_.schedule(milliseconds_, context_, [handle] { handle.resume(); });
    }
    void await_resume() noexcept { call_.reset(); }

private:
    Clock& clock_;
    qint64 milliseconds_;
    QObject* context_;
    std::unique_ptr<ScheduledCall> call_;
};
