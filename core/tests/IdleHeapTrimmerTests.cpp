#include "EventWait.h"
#include "IdleHeapTrimmer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

void processEventsFor(std::chrono::milliseconds duration)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < duration.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

TEST(IdleHeapTrimmerTest, EachBurstOfActivityIsTrimmedOnceWhenItQuietsDown)
{
    int trims = 0;
    IdleHeapTrimmer trimmer(50ms, [&] { ++trims; });
    processEventsFor(150ms);
    EXPECT_EQ(trims, 0) << "nothing happened, nothing to give back";

    for (int frame = 0; frame < 5; ++frame) {
        trimmer.activity();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(processEventsUntil([&] { return trims == 1; }));
    processEventsFor(150ms);
    EXPECT_EQ(trims, 1) << "once per burst, however long the rest";

    trimmer.activity();
    ASSERT_TRUE(processEventsUntil([&] { return trims == 2; }));
}

TEST(IdleHeapTrimmerTest, NoTrimWhileFramesKeepComing)
{
    int trims = 0;
    IdleHeapTrimmer trimmer(1s, [&] { ++trims; });
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 1500) {
        trimmer.activity();
        processEventsFor(10ms);
    }
    EXPECT_EQ(trims, 0) << "an animation is not a quiet moment";
    ASSERT_TRUE(processEventsUntil([&] { return trims == 1; }));
}

} // namespace
