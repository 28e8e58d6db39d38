#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>

// Runs the event loop until `task` has finished and returns its result or rethrows its error.
// (QCoro 0.8's waitFor never returns for a task that finished before its loop started.)
template <typename T> T awaitTask(QCoro::Task<T> task)
{
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    auto body = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
            } else {
                result = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto running = body();
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}
