#include "AerialOperationGate.h"

#include <QMetaObject>

void AerialOperationGate::release()
{
    if (waiters_.empty()) {
        isLocked_ = false;
        return;
    }
    const std::coroutine_handle<> next = waiters_.front();
    waiters_.pop_front();
    QMetaObject::invokeMethod(
        context_, [next] { next.resume(); }, Qt::QueuedConnection);
}
