#pragma once

#include <QObject>
#include <coroutine>
#include <deque>

// Admits one operation at a time, first come, first served. Runs on the main thread; a released gate
// passes straight to the next waiter, which resumes on a later turn of the event loop.
class AerialOperationGate {
public:
    explicit AerialOperationGate(QObject* context) : context_(context) {}

    class Acquisition {
    public:
        explicit Acquisition(AerialOperationGate& gate) : gate_(gate) {}
        bool await_ready() noexcept
        {
            if (!gate_.isLocked_) {
                gate_.isLocked_ = true;
                return true;
            }
            return false;
        }
        void await_suspend(std::coroutine_handle<> handle) { gate_.waiters_.push_back(handle); }
        void await_resume() noexcept {}

    private:
        AerialOperationGate& gate_;
    };

    Acquisition acquire() { return Acquisition(*this); }
    void release();

    bool isLocked() const { return isLocked_; }
    std::size_t waiterCount() const { return waiters_.size(); }

private:
    QObject* context_;
    bool isLocked_ = false;
    std::deque<std::coroutine_handle<>> waiters_;
};
