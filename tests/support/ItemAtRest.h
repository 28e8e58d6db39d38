#pragma once

#include "EventWait.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <utility>

// Waits until `item` stands still over a whole frame of its window, with no polish pending: what a field
// that grew, or a block that slid in, moves follows only at the window's next polish, and on a busy
// machine an animation's frames come far enough apart for two quick looks to see it standing.
inline bool waitUntilAtRest(QQuickWindow& window, const QQuickItem& item)
{
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; });
    QPointF scene = item.mapToScene(QPointF());
    const bool atRest = processEventsUntil([&] {
        const int seen = frames;
        window.update();
        if (!processEventsUntil([&] { return frames > seen; }, 5000) || !QQuickTest::qWaitForPolish(&window)) {
            return false;
        }
        const QPointF before = std::exchange(scene, item.mapToScene(QPointF()));
        return before == scene;
    });
    QObject::disconnect(counting);
    return atRest;
}
