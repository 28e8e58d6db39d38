/*
 * Keeps the outcome of one reinstall, so that result() serves callers who ask before or after
 * finish() alike.
 */
#include "DaemonInstallTask.h"

#include <QCoroSignal>

QCoro::Task<> DaemonInstallTask::result()
{
    if (!finished_) {
        co_await qCoro(this, &DaemonInstallTask::finished);
    }
    if (error_) {
        std::rethrow_exception(error_);
    }
}

void DaemonInstallTask::finish(std::exception_ptr error)
{
    error_ = std::move(error);
    finished_ = true;
    emit finished();
}
