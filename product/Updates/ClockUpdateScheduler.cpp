#include "ClockUpdateScheduler.h"

ClockUpdateScheduler::ClockUpdateScheduler(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

QDateTime ClockUpdateScheduler::now() const
{
    return clock_.now();
}

void ClockUpdateScheduler::schedule(qint64 delayMilliseconds, std::function<void()> action)
{
    pending_ = clock_.schedule(delayMilliseconds, this, std::move(action));
}
