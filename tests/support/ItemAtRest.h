#pragma once

#include "EventWait.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <utility>

// Waits until `item` stands still and its window has no polish pending: what a field that grew, or a
// block that slid in, moves follows only at the window's next polish, late on a busy machine.
inline bool waitUntilAtRest(QQuickWindow& window, const QQuickItem& item)
{
    QPointF scene = item.mapToScene(QPointF());
    return processEventsUntil([&] {
        const QPointF before = std::exchange(scene, item.mapToScene(QPointF()));
        return QQuickTest::qWaitForPolish(&window) && before == scene;
    });
}
