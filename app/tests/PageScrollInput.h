#pragma once

#include "EventWait.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <functional>

// The input a user scrolls a page with, sent to its window as the platform sends it: mouse wheel notches
// and drags. Each step waits until the page's scroller has come to rest.
class PageScrollInput {
public:
    enum class Kind { wheel, drag };

    PageScrollInput(QQuickWindow& window, QQuickItem& scroller) : window_(window), scroller_(scroller) {}

    // One notch of the wheel down (or a 300-point drag upwards) at `at`, then the wait for rest.
    void step(Kind kind, QPoint at)
    {
        if (kind == Kind::wheel) {
            QWheelEvent event(at, window_.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // The window drops a wheel event whose timestamp repeats the previous one's.
            timestamp_ += 100;
            event.setTimestamp(timestamp_);
            QCoreApplication::sendEvent(&window_, &event);
        } else {
            QTest::mousePress(&window_, Qt::LeftButton, {}, at);
            for (int i = 1; i <= 12; ++i) {
                QTest::mouseMove(&window_, at - QPoint(0, 25 * i));
            }
            QTest::mouseRelease(&window_, Qt::LeftButton, {}, at - QPoint(0, 300));
        }
        processEventsUntil([&] { return !scroller_.property("moving").toBool(); });
    }

    // Steps until `reached` holds, at most `steps` times; false when it never did.
    bool scrollUntil(Kind kind, QPoint at, const std::function<bool()>& reached, int steps = 30)
    {
        for (int i = 0; i < steps && !reached(); ++i) {
            step(kind, at);
        }
        return reached();
    }

private:
    QQuickWindow& window_;
    QQuickItem& scroller_;
    quint64 timestamp_ = 1000;
};
