#pragma once

#include "Clock.h"

#include <QPointer>
#include <map>
#include <memory>

// A clock that moves only when the test advances it; due calls run in time order inside advance().
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    qint64 monotonicMilliseconds() const override { return now_; }
    QDateTime now() const override { return start_.addMSecs(now_); }
    std::unique_ptr<ScheduledCall> schedule(qint64 delayMilliseconds, QObject* context,
                                            std::function<void()> action) override;

    // Moves time forward, running every call that falls due on the way, at its own time.
    void advance(qint64 milliseconds);
    int pendingCount() const;

private:
    struct Pending {
        QPointer<QObject> context;
        std::function<void()> action;
        std::shared_ptr<bool> alive;
    };
    class Call;

    QDateTime start_;
    qint64 now_ = 0;
    std::multimap<qint64, Pending> pending_;
};
