#include "ManualClock.h"

class ManualClock::Call : public ScheduledCall {
public:
    explicit Call(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
    ~Call() override { *alive_ = false; }
    void cancel() override { *alive_ = false; }
    bool isPending() const override { return *alive_; }

private:
    std::shared_ptr<bool> alive_;
};

ManualClock::ManualClock(QDateTime start) : start_(std::move(start)) {}

std::unique_ptr<ScheduledCall> ManualClock::schedule(qint64 delayMilliseconds, QObject* context,
                                                     std::function<void()> action)
{
    auto alive = std::make_shared<bool>(true);
    pending_.emplace(now_ + std::max<qint64>(0, delayMilliseconds), Pending{context, std::move(action), alive});
    return std::make_unique<Call>(alive);
}

void ManualClock::advance(qint64 milliseconds)
{
    const qint64 target = now_ + milliseconds;
    while (!pending_.empty() && pending_.begin()->first <= target) {
        auto node = pending_.extract(pending_.begin());
        now_ = node.key();
        Pending& call = node.mapped();
        if (*call.alive && call.context) {
            *call.alive = false;
            call.action();
        }
    }
    now_ = target;
}

int ManualClock::pendingCount() const
{
    int count = 0;
    for (const auto& [time, call] : pending_) {
        count += *call.alive && call.context ? 1 : 0;
    }
    return count;
}
