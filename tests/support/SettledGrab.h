#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

// The window once two grabs a short while apart agree: the images have loaded and every pass has drawn.
inline QImage settledGrab(QQuickWindow& window)
{
    QElapsedTimer clock;
    clock.start();
    QImage previous;
    while (clock.elapsed() < 20000) {
        QTest::qWait(250);
        QImage grab = window.grabWindow();
        if (clock.elapsed() > 600 && grab == previous) {
            return grab;
        }
        previous = std::move(grab);
    }
    ADD_FAILURE() << "the scene never settled";
    return previous;
}
