#include "WallpaperWindow.h"

#include "AppLogger.h"

#include <QDebug>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

QString objectDescription(const QScreen* screen)
{
    QString text;
    QDebug(&text).nospace() << screen;
    return text;
}

} // namespace

WallpaperWindow::WallpaperWindow(QScreen* screen) : assignedScreen_(screen)
{
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnBottomHint);
    setScreen(screen);
    updateFrame();
}

void WallpaperWindow::assign(QScreen* screen)
{
    AppLogger::info(QStringLiteral("Assigning screen ") + objectDescription(screen));
    assignedScreen_ = screen;
    setScreen(screen);
    updateFrame();
}

QString WallpaperWindow::frameText(const QRectF& frame)
{
    auto number = [](qreal value) { return QString::number(value, 'f', 1); };
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(number(frame.x()), number(frame.y()), number(frame.width()), number(frame.height()));
}

void WallpaperWindow::updateFrame()
{
    if (!assignedScreen_) {
        return;
    }
    const QRect target = assignedScreen_->geometry();
    if (target == frame_) {
        return;
    }
    AppLogger::info(QStringLiteral("Updating frame from %1 to %2").arg(frameText(frame_), frameText(target)));
    frame_ = target;
    setGeometry(target);
}

void WallpaperWindow::showEvent(QShowEvent* event)
{
    applyDesktopHints();
    QWindow::showEvent(event);
}

// EWMH hints that make the window a desktop: below, sticky, out of taskbars and pagers, on all
// workspaces. Set before the window is mapped, so the window manager never treats it as a normal one.
void WallpaperWindow::applyDesktopHints()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform offers the interface without a connection.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const xcb_window_t window = xcb_window_t(winId());

    const xcb_atom_t type = atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &type);
    const xcb_atom_t states[] = {
        atom(connection, "_NET_WM_STATE_BELOW"), atom(connection, "_NET_WM_STATE_STICKY"),
        atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 4, states);
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    const uint32_t black = 0;
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, &black);
    xcb_flush(connection);
}
