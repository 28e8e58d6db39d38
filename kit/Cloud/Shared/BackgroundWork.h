#pragma once

#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <variant>

namespace BackgroundWorkDetail {

template <typename T> struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;
};

template <typename T> QCoro::Task<T> resultOf(QFuture<Outcome<T>> future)
{
    Outcome<T> outcome = co_await future;
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    if constexpr (!std::is_void_v<T>) {
        co_return std::move(*outcome.value);
    }
}

} // namespace BackgroundWorkDetail

// Runs blocking work (a database or container call) on the global thread pool and resumes on the
// awaiting thread with its result, or rethrows its exception there. Not a coroutine itself: the work
// is handed to the pool before anything is awaited.
template <typename Work> QCoro::Task<std::invoke_result_t<Work>> inBackground(Work work)
{
    using T = std::invoke_result_t<Work>;
    using BackgroundWorkDetail::Outcome;
    return BackgroundWorkDetail::resultOf<T>(QtConcurrent::run([work = std::move(work)]() mutable {
        Outcome<T> result;
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                result.value.emplace();
            } else {
                result.value.emplace(work());
            }
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    }));
}
