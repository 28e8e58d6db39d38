#pragma once

#include "TaskWaiter.h"

#include <QCoreApplication>

// Runs the event loop until `task` has finished and returns its result or rethrows its error.
// (QCoro 0.8's waitFor never returns for a task that finished before its loop started.)
template <typename T> T awaitTask(QCoro::Task<T> task)
{
    return TaskWaiter::wait(std::move(task),
                            [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); });
}
