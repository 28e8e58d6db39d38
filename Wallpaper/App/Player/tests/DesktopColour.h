#pragma once

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

// The desktop picture under the wallpaper windows, for as long as it lives: a plain colour on the root.
class DesktopColour {
public:
    explicit DesktopColour(uint32_t pixel)
        : connection_(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection()),
          root_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root)
    {
        xcb_change_window_attributes(connection_, root_, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(connection_, 0, root_, 0, 0, 0, 0);
        xcb_flush(connection_);
    }
    ~DesktopColour()
    {
        // None on the root brings back the server's own background.
        const uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_BACK_PIXMAP, &none);
        xcb_clear_area(connection_, 0, root_, 0, 0, 0, 0);
        xcb_flush(connection_);
    }
    DesktopColour(const DesktopColour&) = delete;
    DesktopColour& operator=(const DesktopColour&) = delete;

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};
