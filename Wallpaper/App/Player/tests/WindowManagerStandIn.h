#pragma once

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

// Plays the window manager's part: there is none on the test display.
class WindowManagerStandIn {
public:
    WindowManagerStandIn()
        : connection_(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection()),
          root_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root)
    {
    }
    ~WindowManagerStandIn()
    {
        xcb_delete_property(connection_, root_, atom("_NET_CLIENT_LIST_STACKING"));
        xcb_delete_property(connection_, root_, atom("_NET_CURRENT_DESKTOP"));
        xcb_flush(connection_);
    }

    xcb_atom_t atom(const char* name) const
    {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply->atom;
        free(reply);
        return result;
    }
    void setStacking(const std::vector<xcb_window_t>& windows)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_CLIENT_LIST_STACKING"),
                            XCB_ATOM_WINDOW, 32, uint32_t(windows.size()), windows.data());
    }
    void setStates(xcb_window_t window, const std::vector<const char*>& names)
    {
        std::vector<xcb_atom_t> states;
        for (const char* name : names) {
            states.push_back(atom(name));
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM,
                            32, uint32_t(states.size()), states.data());
    }
    void setDesktop(xcb_window_t window, uint32_t desktop)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_DESKTOP"),
                            XCB_ATOM_CARDINAL, 32, 1, &desktop);
    }
    void setCurrentDesktop(uint32_t desktop)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_CURRENT_DESKTOP"),
                            XCB_ATOM_CARDINAL, 32, 1, &desktop);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};
