#include "EventWait.h"
#include "SystemPublisher.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

// Run inside tests/support/xorg-dummy-session: two RandR monitors, "left" and "right".
TEST(ScreenParameters, ChangesOfTheMonitorsArePublished)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    int changes = 0;
    Cancellable subscription =
        SystemPublisher::screenParametersChanged().sink([&](const Void&) { ++changes; });
    int mergedChanges = 0;
    Cancellable merged =
        SystemPublisher::screenParametersChangedOrDidWake().sink([&](const Void&) { ++mergedChanges; });

    ASSERT_EQ(QProcess::execute(QStringLiteral("xrandr"),
                                {QStringLiteral("--delmonitor"), QStringLiteral("right")}),
              0);
    ASSERT_TRUE(processEventsUntil([] { return QGuiApplication::screens().size() == 1; }));
    ASSERT_TRUE(processEventsUntil([&] { return changes >= 1; }));

    const int before = changes;
    ASSERT_EQ(QProcess::execute(QStringLiteral("xrandr"),
                                {QStringLiteral("--setmonitor"), QStringLiteral("right"),
                                 QStringLiteral("1280/338x720/190+1280+0"), QStringLiteral("none")}),
              0);
    ASSERT_TRUE(processEventsUntil([] { return QGuiApplication::screens().size() == 2; }));
    ASSERT_TRUE(processEventsUntil([&] { return changes > before; }));
    EXPECT_EQ(mergedChanges, changes);
}
