#pragma once

#include <QCoreApplication>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// Runs the event loop until a task has finished and hands back its result or rethrows its error.
// `step` replaces one turn of the loop (tests pass one that also moves a manual clock).
namespace TaskWaiter {

namespace detail {

// Pointers only: the frame holds no copies of class-type arguments.
template <typename T>
QCoro::Task<void> capture(QCoro::Task<T>* task, std::optional<T>* result, std::exception_ptr* error,
                          bool* done)
{
    try {
        *result = co_await std::move(*task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

inline QCoro::Task<void> captureVoid(QCoro::Task<void>* task, std::exception_ptr* error, bool* done)
{
    try {
        co_await std::move(*task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

inline void turn(const std::function<void()>& step)
{
    if (step) {
        step();
    } else {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace detail

template <typename T> T wait(QCoro::Task<T> task, const std::function<void()>& step = {})
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QCoro::Task<void> runner = detail::capture(&task, &result, &error, &done);
    while (!done) {
        detail::turn(step);
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*result);
}

inline void wait(QCoro::Task<void> task, const std::function<void()>& step = {})
{
    std::exception_ptr error;
    bool done = false;
    QCoro::Task<void> runner = detail::captureVoid(&task, &error, &done);
    while (!done) {
        detail::turn(step);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

} // namespace TaskWaiter
