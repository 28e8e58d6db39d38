#pragma once

#include "Clock.h"

// The real clock. Its reading is the boot-time clock, which keeps counting while the machine sleeps, so
// a deadline taken on it includes the sleep; the calls are QTimer single shots on the context object's
// thread, and whoever polls against a deadline reads the clock again on each call.
class SystemClock : public Clock {
public:
    qint64 monotonicMilliseconds() const override;
    QDateTime now() const override;
    std::unique_ptr<ScheduledCall> schedule(qint64 delayMilliseconds, QObject* context,
                                            std::function<void()> action) override;
};
