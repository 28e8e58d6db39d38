#pragma once

#include <QObject>
#include <QPointF>

// One raw scroll of the wheel or the touchpad, as a ScrollGestureView hands it on.
struct ScrollEvent {
    Q_GADGET
    Q_PROPERTY(int phase MEMBER phase CONSTANT)
    Q_PROPERTY(bool isMomentum MEMBER isMomentum CONSTANT)
    Q_PROPERTY(QPointF pixelDelta MEMBER pixelDelta CONSTANT)
    Q_PROPERTY(QPointF angleDelta MEMBER angleDelta CONSTANT)
    Q_PROPERTY(bool inverted MEMBER inverted CONSTANT)
public:
    // Qt::ScrollPhase.
    int phase = Qt::NoScrollPhase;
    bool isMomentum = false;
    QPointF pixelDelta;
    QPointF angleDelta;
    bool inverted = false;
};
