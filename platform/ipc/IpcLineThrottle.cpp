#include "IpcLineThrottle.h"

#include <algorithm>

IpcLineThrottle::IpcLineThrottle(qint64 intervalMilliseconds, int burst, Summarize summarize, QObject* parent)
    : QObject(parent), summarize_(std::move(summarize))
{
    clock_.start();
    connect(&summaries_, &QTimer::timeout, this, &IpcLineThrottle::summarizeDue);
    reset(intervalMilliseconds, burst);
}

void IpcLineThrottle::reset(qint64 intervalMilliseconds, int burst)
{
    log_ = IpcRefusalLog(intervalMilliseconds, burst);
    summaries_.stop();
    // A summary comes at most a sixth of the interval late.
    summaries_.setInterval(int(std::max<qint64>(intervalMilliseconds / 6, 1)));
}

std::optional<int> IpcLineThrottle::admit(const QString& key)
{
    const std::optional<int> earlier = log_.admit(key, clock_.elapsed());
    if (!earlier && !summaries_.isActive()) {
        summaries_.start();
    }
    return earlier;
}

void IpcLineThrottle::summarizeDue()
{
    for (const Summary& summary : log_.takeDue(clock_.elapsed())) {
        summarize_(summary);
    }
    if (log_.isEmpty()) {
        summaries_.stop();
    }
}
