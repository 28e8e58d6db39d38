#include "InteractiveViewDelegate.h"

void InteractiveViewDelegate::setView(QQuickItem* view)
{
    if (view_ != view) {
        view_ = view;
        emit viewChanged();
    }
}

void InteractiveViewDelegate::mouseUpAt(QPointF location)
{
    emit isPressed(false);
    if (view_ && QRectF(QPointF(0, 0), view_->size()).contains(location)) {
        emit onTap();
    }
}
