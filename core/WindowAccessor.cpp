#include "WindowAccessor.h"

WindowAccessor::WindowAccessor(QQuickItem* parent) : QQuickItem(parent)
{
    connect(this, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) {
        hostWindow_ = window;
        emit hostWindowChanged();
    });
}
