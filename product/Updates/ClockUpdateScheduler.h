#pragma once

#include "Clock.h"
#include "UpdateScheduler.h"

#include <QObject>
#include <memory>

// The update engine's time on the foundation's clock.
class ClockUpdateScheduler : public QObject, public UpdateScheduler {
    Q_OBJECT

public:
    explicit ClockUpdateScheduler(Clock& clock, QObject* parent = nullptr);

    QDateTime now() const override;
    void schedule(qint64 delayMilliseconds, std::function<void()> action) override;

private:
    Clock& clock_;
    std::unique_ptr<ScheduledCall> pending_;
};
