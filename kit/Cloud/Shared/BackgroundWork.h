#pragma once

#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <variant>

// Runs blocking work (a database or container call) on the global thread pool and resumes on the
// awaiting thread with its result, or rethrows its exception there.
template <typename Work> auto inBackground(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using T = std::invoke_result_t<Work>;
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct Outcome {
        std::optional<Value> value;
        std::exception_ptr error;
    };
    Outcome outcome = co_await QtConcurrent::run([work = std::move(work)]() mutable {
        Outcome result;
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
    });
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    if constexpr (!std::is_void_v<T>) {
        co_return std::move(*outcome.value);
    }
}
