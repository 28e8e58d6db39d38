#include "WallpaperWindow.h"

#include "AppLogger.h"

#include <QDebug>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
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

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform offers the interface without a connection.
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The values of a window's property of 32-bit items (atoms, windows); empty when it is not set.
QList<uint32_t> property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                           xcb_atom_t type)
{
    auto* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr);
    QList<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values = QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

// A running window manager that says it keeps desktop or below windows under the others: its check
// window names itself, and its supported list holds one of the two hints.
bool windowManagerHonoursDesktopHints(xcb_connection_t* connection)
{
    const xcb_window_t root = rootWindow(connection);
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const QList<uint32_t> manager = property32(connection, root, check, XCB_ATOM_WINDOW);
    if (manager.isEmpty() || property32(connection, manager.first(), check, XCB_ATOM_WINDOW) != manager) {
        return false;
    }
    const QList<uint32_t> supported =
        property32(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return supported.contains(atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP")) ||
           supported.contains(atom(connection, "_NET_WM_STATE_BELOW"));
}

// Adds the notices of the root's children (maps, restacks) to what Qt's connection already hears.
void watchTopLevelWindows(xcb_connection_t* connection)
{
    const xcb_window_t root = rootWindow(connection);
    auto* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
    if (!attributes) {
        return;
    }
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    free(attributes);
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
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
    windows().append(this);
    qGuiApp->installNativeEventFilter(this);
}

WallpaperWindow::~WallpaperWindow()
{
    windows().removeOne(this);
}

QList<WallpaperWindow*>& WallpaperWindow::windows()
{
    static QList<WallpaperWindow*> all;
    return all;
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
    xcb_connection_t* connection = x11Connection();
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

bool WallpaperWindow::isWallpaperWindow(WId window)
{
    return std::any_of(windows().cbegin(), windows().cend(), [window](const WallpaperWindow* each) {
        return each->handle() && each->winId() == window;
    });
}

bool WallpaperWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !handle()) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7F;
    const auto window = xcb_window_t(winId());
    // Its own map, as reported to the window itself (the root reports it as well).
    if (type == XCB_MAP_NOTIFY && reinterpret_cast<const xcb_map_notify_event_t*>(event)->event == window) {
        xcb_connection_t* connection = x11Connection();
        keepsItselfAtBottom_ = !windowManagerHonoursDesktopHints(connection);
        if (keepsItselfAtBottom_) {
            AppLogger::info(
                QStringLiteral("No window manager keeps the wallpaper window below; lowering it"));
            watchTopLevelWindows(connection);
            lower();
        }
        return false;
    }
    if (!keepsItselfAtBottom_ || !isVisible() || type != XCB_CONFIGURE_NOTIFY) {
        return false;
    }
    const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
    // Only top-level windows stack with this one.
    if (configure->event != rootWindow(x11Connection())) {
        return false;
    }
    // Wallpaper windows may lie in any order among themselves, so one lowering itself never sets off
    // another. This one goes down again when it lies on an ordinary window (the sibling named is the
    // one just below; none at the bottom).
    const bool raised = configure->window == window && configure->above_sibling != XCB_WINDOW_NONE &&
                        !isWallpaperWindow(configure->above_sibling);
    if (raised || !isWallpaperWindow(configure->window)) {
        lower();
    }
    return false;
}
