#include "TaskExtensions.h"

#include "AlertPresenter.h"
#include "AppLogger.h"

#include <optional>

namespace TaskExtensions {

QCoro::Task<void> withErrorAlert(const std::function<QCoro::Task<void>()>& operation)
{
    const std::function<QCoro::Task<void>()> body = operation;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> running = body();
        co_await std::move(running);
    } catch (const std::exception& error) {
        AppLogger::error(error);
        failure = AlertPresenter::message(error);
    }
    if (failure) {
        QCoro::Task<void> alert = AlertPresenter::shared()->present(*failure);
        co_await std::move(alert);
    }
}

} // namespace TaskExtensions
