#pragma once

#include "Clock.h"

#include <QElapsedTimer>

// The real clock: QTimer single shots on the context object's thread.
class SystemClock : public Clock {
public:
    SystemClock();

    qint64 monotonicMilliseconds() const override;
    QDateTime now() const override;
    std::unique_ptr<ScheduledCall> schedule(qint64 delayMilliseconds, QObject* context,
                                            std::function<void()> action) override;

private:
    QElapsedTimer elapsed_;
};
