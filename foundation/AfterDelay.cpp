#include "AfterDelay.h"

#include "AppLogger.h"

#include <QCoreApplication>
#include <cmath>
#include <memory>

namespace {

// Keeps one scheduled call alive on the main thread until it has run. Its parent is the application,
// so whatever has not run by the end is released with it.
class DelayedWork : public QObject {
public:
    DelayedWork(Clock& clock, qint64 delayMilliseconds, std::function<void()> work)
        : QObject(QCoreApplication::instance())
    {
        call_ = clock.schedule(delayMilliseconds, this, [this, work = std::move(work)] {
            AppLogger::logErrors(work);
            deleteLater();
        });
    }

private:
    std::unique_ptr<ScheduledCall> call_;
};

// Whole milliseconds, rounded up so the work never runs before the deadline.
qint64 delayMilliseconds(double seconds)
{
    constexpr double longest = 1e15; // some 30,000 years; keeps the deadline clear of overflow
    const double milliseconds = std::ceil(seconds * 1000.0);
    if (std::isnan(milliseconds) || milliseconds <= 0) {
        return 0;
    }
    return qint64(std::min(milliseconds, longest));
}

} // namespace

void afterDelay(double seconds, std::function<void()> work, Clock& clock)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        AppLogger::error(QStringLiteral("Delayed work needs an application object; it was dropped"));
        return;
    }
    const qint64 deadline = clock.monotonicMilliseconds() + delayMilliseconds(seconds);
    // Directly on the main thread, queued from any other, so the call is always scheduled there.
    QMetaObject::invokeMethod(application, [&clock, deadline, work = std::move(work)]() mutable {
        new DelayedWork(clock, std::max<qint64>(0, deadline - clock.monotonicMilliseconds()),
                        std::move(work));
    });
}
