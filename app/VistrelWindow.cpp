#include "VistrelWindow.h"

#include <QNativeGestureEvent>

VistrelWindow::VistrelWindow(QQmlEngine* engine) : QQuickView(engine, nullptr)
{
    setTitle(QStringLiteral("Vistrel"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    setMinimumSize(minimumFrameSize);
    resize(minimumFrameSize);
}

QSize VistrelWindow::clampedSize(const QSize& requested)
{
    return requested.expandedTo(minimumFrameSize);
}

bool VistrelWindow::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::SwipeNativeGesture) {
            emit swiped(gesture->delta().x());
            return true;
        }
    }
    if (event->type() == QEvent::Close) {
        emit aboutToClose();
    }
    return QQuickView::event(event);
}

void VistrelWindow::resizeEvent(QResizeEvent* event)
{
    QQuickView::resizeEvent(event);
    const QSize clamped = clampedSize(size());
    if (clamped != size()) {
        resize(clamped);
    }
}
