/*
 * Judges each key event the monitor passes in and claims it, by returning true, only for the up
 * and down arrows while neither a text input nor a popup has the focus.
 */
#include "PlaylistKeyHandler.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTimer>

namespace {

// An open menu or dialog of the window holds the focus: its arrows are its own.
bool popupHasFocus()
{
    for (auto* item = qobject_cast<QQuickItem*>(QGuiApplication::focusObject()); item;
         item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem")) {
            return true;
        }
    }
    return false;
}

} // namespace

PlaylistKeyHandler::PlaylistKeyHandler(QObject* parent)
    : QObject(parent), monitor_([this](QKeyEvent& event, QWindow&) { return handle(event); })
{
}

bool PlaylistKeyHandler::handle(const QKeyEvent& event)
{
    if (LocalKeyMonitor::textInputHasFocus() || popupHasFocus()) {
        return false;
    }
    int delta = 0;
    if (event.key() == Qt::Key_Up) {
        delta = -1;
    } else if (event.key() == Qt::Key_Down) {
        delta = 1;
    } else {
        return false;
    }
    // With this as the context object, Qt drops a pending call if the handler is destroyed first.
    QTimer::singleShot(0, this, [this, delta] {
        if (onNavigate) {
            onNavigate(delta);
        }
    });
    return true;
}
