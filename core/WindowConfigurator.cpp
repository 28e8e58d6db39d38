#include "WindowConfigurator.h"

WindowConfigurator::WindowConfigurator(QQuickItem* parent) : QQuickItem(parent)
{
    connect(this, &QQuickItem::windowChanged, this, &WindowConfigurator::moved);
}

void WindowConfigurator::moved(QQuickWindow* window)
{
    if (didRun_ || !window) {
        return;
    }
    emit configure(window);
    didRun_ = true;
}
