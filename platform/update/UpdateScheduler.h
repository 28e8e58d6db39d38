#pragma once

#include <QDateTime>
#include <functional>

// The engine's time: the owner passes a real or a manual clock.
class UpdateScheduler {
public:
    virtual ~UpdateScheduler() = default;

    virtual QDateTime now() const = 0;
    // Runs `action` once after `delayMilliseconds`, replacing any call scheduled before.
    virtual void schedule(qint64 delayMilliseconds, std::function<void()> action) = 0;
};
