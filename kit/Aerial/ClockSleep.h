#pragma once

#include "Clock.h"

#include <QObject>
#include <coroutine>
#include <memory>
#include <utility>

// co_await ClockSleep(clock, milliseconds, context): resumes the coroutine on the clock's timer, so a
// manual clock in tests drives every wait.
class ClockSleep {
public:
    // What a sleep does when its context is destroyed first: stay suspended for ever (the coroutine
    // may not outlive its context), or resume at once, so that a coroutine that checks its context
    // afterwards ends and frees its frame.
    enum class ContextLoss { staysSuspended, resumes };

    ClockSleep(Clock& clock, qint64 milliseconds, QObject* context,
               ContextLoss onContextLoss = ContextLoss::staysSuspended)
        : clock_(clock), milliseconds_(milliseconds), context_(context), onContextLoss_(onContextLoss)
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        handle_ = handle;
        call_ = clock_.schedule(milliseconds_, context_, [this] { wake(); });
        if (onContextLoss_ == ContextLoss::resumes) {
            contextLoss_ = QObject::connect(context_, &QObject::destroyed, [this] { wake(); });
        }
    }
    void await_resume() noexcept
    {
        QObject::disconnect(contextLoss_);
        call_.reset();
    }

private:
    void wake()
    {
        if (const std::coroutine_handle<> handle = std::exchange(handle_, {})) {
            handle.resume();
        }
    }

    Clock& clock_;
    qint64 milliseconds_;
    QObject* context_;
    ContextLoss onContextLoss_;
    std::coroutine_handle<> handle_;
    QMetaObject::Connection contextLoss_;
    std::unique_ptr<ScheduledCall> call_;
};
