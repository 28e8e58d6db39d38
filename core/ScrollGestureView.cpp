#include "ScrollGestureView.h"

#include <QWheelEvent>

ScrollGestureView::ScrollGestureView(QQuickItem* parent) : QQuickItem(parent) {}

ScrollEvent ScrollGestureView::scrollEvent(const QWheelEvent& event)
{
    return {int(event.phase()), event.phase() == Qt::ScrollMomentum, QPointF(event.pixelDelta()),
            QPointF(event.angleDelta()), event.inverted()};
}

void ScrollGestureView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    emit scrolled(scrollEvent(*event));
}
