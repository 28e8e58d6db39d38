#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// What an interaction view reports, and to whom. The view asks `options()` before every event.
class InteractionViewDelegate : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Option {
        hover = 1,
        mouseDown = 2,
        mouseUp = 4,
        mouseMoved = 8,
        drag = 16,
        magnify = 32,
        scroll = 64,
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    using QObject::QObject;

    virtual Options options() const = 0;
    virtual void hoverChanged(bool) {}
    virtual void mouseDownAt(QPointF) {}
    virtual void mouseUpAt(QPointF) {}
    virtual void mouseMovedAt(QPointF, QPointF /*delta*/) {}
    virtual void draggedAt(QPointF, QPointF /*delta*/, QPointF /*totalDelta*/) {}
    virtual void magnified(double /*by*/, QPointF /*location*/, QPointF /*normalizedLocation*/,
                           Qt::NativeGestureType /*phase*/)
    {
    }
    // The deltas as fractions of the view's size.
    virtual void scrolled(QPointF /*by*/, Qt::ScrollPhase /*phase*/) {}
    virtual double dragThreshold() const { return 0; }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(InteractionViewDelegate::Options)
