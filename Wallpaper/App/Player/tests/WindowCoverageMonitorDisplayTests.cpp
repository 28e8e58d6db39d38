#include "WindowCoverageMonitor.h"

#include "ManualClock.h"
#include "WindowManagerStandIn.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

TEST(WindowCoverageMonitorOnX11, AFullscreenWindowCoversItsScreenWhileItIsFullscreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QWindow window;
    window.setGeometry(screen->geometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto id = xcb_window_t(window.winId());

    WindowManagerStandIn manager;
    manager.setStacking({id});
    manager.setStates(id, {"_NET_WM_STATE_FULLSCREEN"});
    manager.setCurrentDesktop(0);
    manager.setDesktop(id, 0);

    ManualClock clock;
    WindowCoverageMonitor monitor(clock);
    EXPECT_TRUE(monitor.isCovered(screen->geometry()));
    EXPECT_FALSE(monitor.isCovered(screen->geometry().translated(screen->geometry().width(), 0)));

    QSignalSpy changed(&monitor, &WindowCoverageMonitor::changed);
    manager.setDesktop(id, 1);
    clock.advance(WindowCoverageMonitor::pollMilliseconds);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(monitor.isCovered(screen->geometry())) << "on another workspace";

    manager.setDesktop(id, 0);
    manager.setStates(id, {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN"});
    clock.advance(WindowCoverageMonitor::pollMilliseconds);
    EXPECT_FALSE(monitor.isCovered(screen->geometry())) << "minimised";

    manager.setStates(id, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
    clock.advance(WindowCoverageMonitor::pollMilliseconds);
    EXPECT_TRUE(monitor.isCovered(screen->geometry()));
    const qsizetype changes = changed.size();
    clock.advance(WindowCoverageMonitor::pollMilliseconds);
    EXPECT_EQ(changed.size(), changes) << "nothing changed, nothing announced";

    manager.setStates(id, {});
    clock.advance(WindowCoverageMonitor::pollMilliseconds);
    EXPECT_FALSE(monitor.isCovered(screen->geometry()));
}
