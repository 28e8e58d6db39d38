#include "WindowCoverageMonitor.h"

#include <gtest/gtest.h>

using Window = WindowCoverageMonitor::ClientWindow;

TEST(WindowCoverageMonitorTest, FullscreenOrMaximisedWindowsOnTheCurrentWorkspaceCoverAScreen)
{
    const QRect left(0, 0, 1280, 720);
    const QRect right(1280, 0, 1280, 720);
    const auto fullscreen = [](QRect geometry) {
        Window window;
        window.geometry = geometry;
        window.fullscreen = true;
        return window;
    };
    const auto maximised = [](QRect geometry, bool vertically = true, bool horizontally = true) {
        Window window;
        window.geometry = geometry;
        window.maximisedVertically = vertically;
        window.maximisedHorizontally = horizontally;
        return window;
    };
    const auto with = [](Window window, auto change) {
        change(window);
        return window;
    };
    struct Case {
        const char* name;
        Window window;
        QRect screen;
        bool covers;
    };
    const Case cases[] = {
        {"fullscreen on the screen", fullscreen(left), left, true},
        {"fullscreen over both screens", fullscreen(left.united(right)), right, true},
        {"fullscreen on the other screen", fullscreen(right), left, false},
        {"fullscreen a pixel short", fullscreen(left.adjusted(0, 0, 0, -1)), left, false},
        {"maximised below a panel", maximised(left.adjusted(0, 32, 0, 0)), left, true},
        {"maximised beside a wide dock", maximised(left.adjusted(200, 0, 0, 0)), left, false},
        {"maximised one way only", maximised(left, true, false), left, false},
        {"an ordinary window of the screen's size", Window{left}, left, false},
        {"minimised", with(fullscreen(left), [](Window& w) { w.hidden = true; }), left, false},
        {"on another workspace", with(fullscreen(left), [](Window& w) { w.desktop = 2; }), left, false},
        {"on every workspace",
         with(fullscreen(left), [](Window& w) { w.desktop = WindowCoverageMonitor::allDesktops; }), left,
         true},
        {"on the current workspace", with(fullscreen(left), [](Window& w) { w.desktop = 1; }), left, true},
        {"an empty screen", fullscreen(left), QRect(), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(WindowCoverageMonitor::covers(test.window, test.screen, 1), test.covers);
    }
    EXPECT_TRUE(WindowCoverageMonitor::isCovered(left, {Window{left}, fullscreen(left)}, 1));
    EXPECT_FALSE(WindowCoverageMonitor::isCovered(left, {}, 1));
}
