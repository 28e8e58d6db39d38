#include "EscapeKeyFilter.h"

#include <QKeyEvent>

EscapeKeyFilter::EscapeKeyFilter(QObject* parent) : QObject(parent) {}

EscapeKeyFilter::~EscapeKeyFilter()
{
    if (installedOn_) {
        installedOn_->removeEventFilter(this);
    }
}

void EscapeKeyFilter::setWindow(QQuickWindow* window)
{
    if (window == window_) {
        return;
    }
    window_ = window;
    reinstall();
    emit windowChanged();
}

void EscapeKeyFilter::setEnabled(bool enabled)
{
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    reinstall();
    emit enabledChanged();
}

void EscapeKeyFilter::reinstall()
{
    QQuickWindow* wanted = enabled_ ? window_.data() : nullptr;
    if (wanted == installedOn_) {
        return;
    }
    if (installedOn_) {
        installedOn_->removeEventFilter(this);
    }
    installedOn_ = wanted;
    if (installedOn_) {
        installedOn_->installEventFilter(this);
    }
}

bool EscapeKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == installedOn_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit triggered();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
