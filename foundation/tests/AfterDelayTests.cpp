#include "AfterDelay.h"
#include "ManualClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(AfterDelay, RunsOnceNoEarlierThanTheDeadline)
{
    ManualClock clock;
    std::vector<qint64> ranAt;
    afterDelay(
        1.5, [&] { ranAt.push_back(clock.monotonicMilliseconds()); }, clock);
    afterDelay(
        0.0004, [&] { ranAt.push_back(clock.monotonicMilliseconds()); }, clock); // rounded up to 1 ms
    clock.advance(0);
    EXPECT_TRUE(ranAt.empty());
    clock.advance(1);
    EXPECT_EQ(ranAt, (std::vector<qint64>{1}));
    clock.advance(1498);
    EXPECT_EQ(ranAt.size(), 1u);
    clock.advance(1);
    clock.advance(10'000);
    EXPECT_EQ(ranAt, (std::vector<qint64>{1, 1500}));
}

TEST(AfterDelay, NoDelayRunsLaterNeverInsideTheCall)
{
    ManualClock clock;
    int runs = 0;
    for (const double seconds : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        afterDelay(
            seconds, [&] { ++runs; }, clock);
    }
    EXPECT_EQ(runs, 0);
    clock.advance(0);
    EXPECT_EQ(runs, 3);
}

TEST(AfterDelay, KeepsWhatTheWorkHoldsUntilItRuns)
{
    ManualClock clock;
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    int seen = 0;
    afterDelay(
        2, [&seen, held = std::move(held)] { seen = *held; }, clock);
    clock.advance(1000);
    EXPECT_FALSE(watch.expired());
    clock.advance(1000);
    EXPECT_EQ(seen, 7);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.expired());
}

TEST(AfterDelay, WorkFromAnotherThreadRunsOnTheMainThread)
{
    ManualClock clock;
    QThread* ranOn = nullptr;
    std::thread worker([&] {
        afterDelay(
            0.01, [&] { ranOn = QThread::currentThread(); }, clock);
    });
    worker.join();
    // The request is queued to the main thread; the deadline still counts from the call.
    QCoreApplication::processEvents();
    clock.advance(10);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(AfterDelay, SystemClockRunsTheWorkOnTheEventLoop)
{
    QEventLoop loop;
    bool ran = false;
    afterDelay(0, [&] {
        ran = true;
        loop.quit();
    });
    EXPECT_FALSE(ran);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(ran);
}
