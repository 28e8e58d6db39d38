#include "LocalKeyMonitor.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QWindow>

LocalKeyMonitor::LocalKeyMonitor(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler))
{
}

void LocalKeyMonitor::install()
{
    if (installed_) {
        return;
    }
    qApp->installEventFilter(this);
    installed_ = true;
}

void LocalKeyMonitor::remove()
{
    if (!installed_) {
        return;
    }
    qApp->removeEventFilter(this);
    installed_ = false;
}

bool LocalKeyMonitor::textInputHasFocus()
{
    QObject* focused = QGuiApplication::focusObject();
    if (!focused) {
        return false;
    }
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focused, &query);
    return query.value(Qt::ImEnabled).toBool();
}

bool LocalKeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // A window hands the press on to its items; only the window's own delivery counts, once.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType()) {
        return false;
    }
    return handler_(*static_cast<QKeyEvent*>(event), *static_cast<QWindow*>(watched));
}
