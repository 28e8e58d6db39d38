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
    // A press dragged off the view and released there is called off, as on any button: no tap.
    if (view_ && QRectF(QPointF(0, 0), view_->size()).contains(location)) {
        emit onTap();
    }
}
