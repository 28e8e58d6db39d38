#include "Clock.h"
#include "ManualClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <time.h>
#include <vector>

namespace {

qint64 millisecondsOn(clockid_t source)
{
    timespec now{};
    ::clock_gettime(source, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace

TEST(ManualClock, RunsDueCallsInTimeOrderAndSkipsCancelledOnes)
{
    ManualClock clock;
    QObject context;
    std::vector<int> order;
    auto late = clock.schedule(300, &context, [&] { order.push_back(300); });
    auto early = clock.schedule(100, &context, [&] { order.push_back(100); });
    auto cancelled = clock.schedule(200, &context, [&] { order.push_back(200); });
    cancelled->cancel();
    clock.advance(99);
    EXPECT_TRUE(order.empty());
    clock.advance(250);
    EXPECT_EQ(order, (std::vector<int>{100, 300}));
    EXPECT_EQ(clock.monotonicMilliseconds(), 349);
    EXPECT_FALSE(late->isPending());
}

TEST(ManualClock, ReleasedHandleOrDestroyedContextCancels)
{
    ManualClock clock;
    int calls = 0;
    std::unique_ptr<ScheduledCall> kept;
    {
        QObject context;
        clock.schedule(10, &context, [&] { ++calls; }).reset();
        kept = clock.schedule(10, &context, [&] { ++calls; });
    }
    clock.advance(20);
    EXPECT_EQ(calls, 0);
}

TEST(SystemClock, RunsTheCallOnTheContextsThread)
{
    QObject context;
    bool ran = false;
    QEventLoop loop;
    auto call = Clock::system().schedule(1, &context, [&] {
        ran = QThread::currentThread() == context.thread();
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(ran);
}

TEST(SystemClock, ReadsTheBootTimeClockThatCountsTheMachinesSleep)
{
    // The boot-time clock runs ahead of the plain monotonic one by the time the machine has slept; a
    // reading between two of its readings is that clock, not a timer started with the process.
    const qint64 before = millisecondsOn(CLOCK_BOOTTIME);
    const qint64 reading = Clock::system().monotonicMilliseconds();
    const qint64 after = millisecondsOn(CLOCK_BOOTTIME);
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);
}
