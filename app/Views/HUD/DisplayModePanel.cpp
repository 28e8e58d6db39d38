#include "DisplayModePanel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QRegion>
#include <xcb/xcb.h>

DisplayModePanel::DisplayModePanel()
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint);
    setColor(Qt::transparent);
    setTitle(QStringLiteral("Display Mode"));
    // QWindow::isActive() holds for a transient child while its parent has focus, so activating the
    // main window would never deactivate the panel: the focus window itself is followed instead.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (focus == this) {
            hadFocus_ = true;
        } else if (hadFocus_) {
            hadFocus_ = false;
            if (isVisible()) {
                dismiss();
            }
        }
    });
}

bool DisplayModePanel::compositorActive()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    free(owner);
    free(atom);
    return owned;
}

void DisplayModePanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        dismiss();
        return;
    }
    QQuickWindow::keyPressEvent(event);
}

void DisplayModePanel::resizeEvent(QResizeEvent* event)
{
    QQuickWindow::resizeEvent(event);
    updateMask();
}

void DisplayModePanel::dismiss()
{
    if (onDismiss) {
        onDismiss();
    }
}

// Without a compositor the transparent corners would show black: the window is cut to its shape.
void DisplayModePanel::updateMask()
{
    if (compositorActive()) {
        setMask(QRegion());
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height()), cornerRadius, cornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}
