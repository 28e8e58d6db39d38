#include "SystemClock.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <time.h>

namespace {

class TimerCall : public ScheduledCall {
public:
    TimerCall(qint64 delay, QObject* context, std::function<void()> action) : timer_(new QTimer())
    {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->moveToThread(context->thread());
        QObject::connect(context, &QObject::destroyed, timer_, &QTimer::stop);
        QObject::connect(timer_, &QTimer::timeout, context, std::move(action));
        // QTimer counts in int milliseconds; a longer delay waits the longest it can rather than wrapping.
        const int interval = int(std::clamp<qint64>(delay, 0, std::numeric_limits<int>::max()));
        QMetaObject::invokeMethod(timer_, [timer = timer_.data(), interval] { timer->start(interval); });
    }
    ~TimerCall() override
    {
        if (timer_) {
            timer_->stop();
            timer_->deleteLater();
        }
    }
    void cancel() override
    {
        if (timer_) {
            QMetaObject::invokeMethod(timer_, &QTimer::stop);
        }
    }
    bool isPending() const override { return timer_ && timer_->isActive(); }

private:
    QPointer<QTimer> timer_;
};

} // namespace

qint64 SystemClock::monotonicMilliseconds() const
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::unique_ptr<ScheduledCall> SystemClock::schedule(qint64 delayMilliseconds, QObject* context,
                                                     std::function<void()> action)
{
    return std::make_unique<TimerCall>(delayMilliseconds, context, std::move(action));
}

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}
