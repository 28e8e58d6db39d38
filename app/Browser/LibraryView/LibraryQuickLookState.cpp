#include "LibraryQuickLookState.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

LibraryQuickLookState::~LibraryQuickLookState()
{
    removeKeyMonitor();
}

void LibraryQuickLookState::setItem(std::optional<LibraryItem> item)
{
    const QString before = itemId();
    const bool wasOpen = isOpen();
    item_ = std::move(item);
    if (wasOpen != isOpen() || before != itemId()) {
        emit itemChanged();
    }
}

void LibraryQuickLookState::setScrollTargetId(const QString& id)
{
    if (scrollTargetId_ != id) {
        scrollTargetId_ = id;
        emit scrollTargetIdChanged();
    }
}

void LibraryQuickLookState::installKeyMonitor()
{
    if (!monitorInstalled_ && qApp) {
        qApp->installEventFilter(this);
        monitorInstalled_ = true;
    }
}

void LibraryQuickLookState::removeKeyMonitor()
{
    if (monitorInstalled_) {
        if (qApp) {
            qApp->removeEventFilter(this);
        }
        monitorInstalled_ = false;
    }
}

bool LibraryQuickLookState::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses reach the window first and its items after; only the window's delivery is looked at.
    if (event->type() != QEvent::KeyPress || !window_ || watched != window_.data() || !windowTakesKeys()) {
        return false;
    }
    return handleKeyDown(*static_cast<QKeyEvent*>(event));
}

bool LibraryQuickLookState::windowTakesKeys() const
{
    if (QGuiApplication::modalWindow()) {
        return false;
    }
    const auto* quickWindow = qobject_cast<const QQuickWindow*>(window_.data());
    if (!quickWindow) {
        return true;
    }
    // An open menu or dialog of the window holds the focus inside its popup item.
    for (const QQuickItem* item = quickWindow->activeFocusItem(); item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem")) {
            return false;
        }
    }
    return true;
}

bool LibraryQuickLookState::textHasFocus()
{
    QObject* focus = QGuiApplication::focusObject();
    if (!focus) {
        return false;
    }
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

bool LibraryQuickLookState::handleKeyDown(const QKeyEvent& event)
{
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                           Qt::MetaModifier;
    switch (event.key()) {
    case Qt::Key_Escape:
        if (!isOpen()) {
            return false;
        }
        QMetaObject::invokeMethod(this, &LibraryQuickLookState::close, Qt::QueuedConnection);
        return true;
    case Qt::Key_Space:
        if ((event.modifiers() & held) || textHasFocus()) {
            return false;
        }
        QMetaObject::invokeMethod(this, &LibraryQuickLookState::toggle, Qt::QueuedConnection);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (textHasFocus() || !onNavigate_) {
            return false;
        }
        const int key = event.key();
        const qint64 step = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : key == Qt::Key_Down ? rowDown : rowUp;
        const bool extend = event.modifiers() & Qt::ShiftModifier;
        QMetaObject::invokeMethod(
            this,
            [this, step, extend] {
                if (onNavigate_) {
                    const Navigate navigate = onNavigate_;
                    navigate(step, extend);
                }
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

void LibraryQuickLookState::toggle()
{
    if (isOpen()) {
        close();
    } else if (selectedItem_) {
        setItem(selectedItem_);
    }
}
