#pragma once

#include "TaskWaiter.h"

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <qcoro/qcorotask.h>
#include <sys/resource.h>

// What the whole-program benchmarks measure a phase with.
namespace RunMeasures {

// Sleeps between events rather than polling, so the run's own thread is not slowed down.
template <typename T> T wait(QCoro::Task<T> task)
{
    return TaskWaiter::wait(std::move(task));
}

inline double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

inline qint64 peakKilobytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The middle value (the upper one of an even count): one slow run on a loaded machine does not move it.
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace RunMeasures
