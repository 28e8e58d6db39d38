#include "FramePresentGate.h"

#include "EventWait.h"
#include "OpenGlRenderer.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr auto turning = R"(
import QtQuick
Rectangle {
    width: 200; height: 120; color: "white"
    Rectangle {
        x: 60; y: 20; width: 80; height: 80; color: "orange"
        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
    }
}
)";

// A window that draws for ever, its frames' ends watched on its render thread.
struct TurningWindow {
    explicit TurningWindow(int x)
    {
        component.setData(turning, QUrl());
        view.setContent(QUrl(), &component, component.create());
        view.setGeometry(x, 0, 200, 120);
    }
    QQuickView view;
    QQmlComponent component{view.engine()};
};

} // namespace

// On the software renderer two gated windows never present at the same time, and a grab of one, which draws a
// frame outside the others, leaves the gate open: both go on drawing.
TEST(FramePresentGateTest, TwoGatedWindowsPresentOneAtATimeAndAGrabLeavesTheGateOpen)
{
    TurningWindow first(0);
    TurningWindow second(220);
    std::atomic<int> presenting = 0;
    std::atomic<int> most = 0;
    std::atomic<int> frames[2] = {0, 0};
    // Whether a window's render thread draws a frame of its own, not a grab, which the gate leaves alone.
    std::atomic<bool> inFrame[2] = {false, false};
    QString renderer;
    std::atomic<bool> named = false;
    int index = 0;
    for (TurningWindow* window : {&first, &second}) {
        FramePresentGate::gate(&window->view);
        QObject::connect(
            &window->view, &QQuickWindow::beforeFrameBegin, &window->view, [&, index] { inFrame[index] = true; },
            Qt::DirectConnection);
        QObject::connect(
            &window->view, &QQuickWindow::afterFrameEnd, &window->view, [&, index] { inFrame[index] = false; },
            Qt::DirectConnection);
        // Connected after the gate, on the render thread: from here to the frame's end the gate is held.
        QObject::connect(
            &window->view, &QQuickWindow::afterRendering, &window->view,
            [&, index] {
                if (!inFrame[index]) {
                    return;
                }
                if (!named.exchange(true)) {
                    renderer = OpenGlRenderer::current().value_or(QString());
                }
                const int now = ++presenting;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                --presenting;
                ++frames[index];
            },
            Qt::DirectConnection);
        window->view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->view));
        ++index;
    }
    ASSERT_TRUE(processEventsUntil([&] { return frames[0] > 60 && frames[1] > 60; }, 30000))
        << frames[0] << " and " << frames[1] << " frames";
    ASSERT_TRUE(OpenGlRenderer::isSoftware(renderer)) << "the display tests draw in software, not on "
                                                       << renderer.toStdString();
    EXPECT_EQ(most.load(), 1) << "two windows presented at once";

    // Many grabs of the first: the second's frames never wait for them.
    for (int grab = 0; grab < 20; ++grab) {
        ASSERT_FALSE(first.view.grabWindow().isNull());
    }
    const int before[2] = {frames[0], frames[1]};
    EXPECT_TRUE(processEventsUntil([&] { return frames[0] > before[0] + 30 && frames[1] > before[1] + 30; }, 30000));
    EXPECT_EQ(most.load(), 1);
}
