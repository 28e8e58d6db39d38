#include "AppKitInteractionView.h"

#include <QNativeGestureEvent>
#include <QQuickWindow>

AppKitInteractionView::AppKitInteractionView(QQuickItem* parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void AppKitInteractionView::setDelegate(InteractionViewDelegate* delegate)
{
    if (delegate_ == delegate) {
        return;
    }
    delegate_ = delegate;
    updateTracking();
    emit delegateChanged();
}

void AppKitInteractionView::setIsEnabled(bool enabled)
{
    if (isEnabled_ != enabled) {
        isEnabled_ = enabled;
        emit isEnabledChanged();
    }
}

QPointF AppKitInteractionView::normalizedLocation(QPointF location, QSizeF size)
{
    const double x = size.width() > 0 ? 2 * location.x() / size.width() - 1 : 0;
    const double y = size.height() > 0 ? 1 - 2 * location.y() / size.height() : 0;
    return {x, y};
}

QPointF AppKitInteractionView::scrollFraction(QPointF delta, QSizeF size)
{
    return {size.width() > 0 ? delta.x() / size.width() : 0,
            size.height() > 0 ? delta.y() / size.height() : 0};
}

InteractionViewDelegate* AppKitInteractionView::wanting(InteractionViewDelegate::Option option) const
{
    if (!isEnabled_ || !delegate_ || !delegate_->options().testFlag(option)) {
        return nullptr;
    }
    return delegate_;
}

bool AppKitInteractionView::windowIsActive() const
{
    return window() && window()->isActive();
}

void AppKitInteractionView::updateTracking()
{
    const auto options = delegate_ ? delegate_->options() : InteractionViewDelegate::Options();
    setAcceptHoverEvents(options.testFlag(InteractionViewDelegate::hover) ||
                         options.testFlag(InteractionViewDelegate::mouseMoved));
}

void AppKitInteractionView::hoverEnterEvent(QHoverEvent* event)
{
    QQuickItem::hoverEnterEvent(event);
    lastPosition_ = event->position();
    if (auto* delegate = wanting(InteractionViewDelegate::hover); delegate && windowIsActive()) {
        delegate->hoverChanged(true);
    }
}

void AppKitInteractionView::hoverLeaveEvent(QHoverEvent* event)
{
    QQuickItem::hoverLeaveEvent(event);
    if (auto* delegate = wanting(InteractionViewDelegate::hover); delegate && windowIsActive()) {
        delegate->hoverChanged(false);
    }
}

void AppKitInteractionView::hoverMoveEvent(QHoverEvent* event)
{
    event->accept();
    const QPointF position = event->position();
    const QPointF delta = lastPosition_ ? position - *lastPosition_ : QPointF();
    lastPosition_ = position;
    lastWasDrag_ = false;
    if (auto* delegate = wanting(InteractionViewDelegate::mouseMoved); delegate && windowIsActive()) {
        delegate->mouseMovedAt(position, delta);
    }
}

void AppKitInteractionView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    auto* delegate = wanting(InteractionViewDelegate::mouseDown);
    if (!delegate) {
        return;
    }
    lastPosition_ = event->position();
    lastWasDrag_ = false;
    delegate->mouseDownAt(event->position());
    isDragging_ = false;
}

void AppKitInteractionView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    auto* delegate = wanting(InteractionViewDelegate::drag);
    if (!delegate) {
        return;
    }
    const QPointF position = event->position();
    const QPointF delta = lastPosition_ ? position - *lastPosition_ : QPointF();
    lastPosition_ = position;
    activeDragDistance_ += std::abs(delta.x()) + std::abs(delta.y());
    if (!isDragging_) {
        if (!lastWasDrag_) {
            activeDragDelta_ = QPointF();
        }
        // Below the threshold nothing is reported.
        if (activeDragDistance_ < delegate->dragThreshold()) {
            return;
        }
        isDragging_ = true;
    }
    lastWasDrag_ = true;
    activeDragDelta_ += delta;
    delegate->draggedAt(position, delta, activeDragDelta_);
}

void AppKitInteractionView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    auto* delegate = wanting(InteractionViewDelegate::mouseUp);
    if (!delegate) {
        return;
    }
    lastPosition_ = event->position();
    lastWasDrag_ = false;
    activeDragDistance_ = 0;
    delegate->mouseUpAt(event->position());
}

void AppKitInteractionView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (auto* delegate = wanting(InteractionViewDelegate::scroll)) {
        const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                            : QPointF(event->angleDelta()) / 120.0;
        delegate->scrolled(scrollFraction(delta, size()), event->phase());
    }
}

bool AppKitInteractionView::event(QEvent* event)
{
    if (event->type() != QEvent::NativeGesture) {
        return QQuickItem::event(event);
    }
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    event->accept();
    if (gesture->gestureType() != Qt::ZoomNativeGesture) {
        return true;
    }
    if (auto* delegate = wanting(InteractionViewDelegate::magnify)) {
        const QPointF location = mapFromScene(gesture->scenePosition());
        delegate->magnified(gesture->value(), location, normalizedLocation(location, size()),
                            gesture->gestureType());
    }
    return true;
}
