#pragma once

#include <QCoroTask>
#include <functional>

namespace TaskExtensions {

// Runs the operation at once; an error it throws is logged and shown in a modal alert. The task
// finishes when the operation has, or once its alert is dismissed, and never fails.
QCoro::Task<void> withErrorAlert(const std::function<QCoro::Task<void>()>& operation);

} // namespace TaskExtensions
