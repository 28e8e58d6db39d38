/*
 * Reads the window list and window states from the X server about once a second and answers from
 * the last reading whether one window hides a given screen. The constructor takes the first
 * reading and starts the polling; each poll replaces the stored windows and workspace and emits a
 * signal when either differs. Questions about a screen run the static covering rule on these
 * stored values, so they cost no round trip. Without an X11 connection, nothing is polled and no
 * screen counts as covered.
 */
#include "WindowCoverageMonitor.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* xcbConnection()
{
    // Null without an application object or on a platform other than X11; callers must test for it
    // before making any xcb call.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct Atoms {
    xcb_atom_t stacking, clientList, currentDesktop, state, desktop, fullscreen, maximisedVertically,
        maximisedHorizontally, hidden;
};

Atoms internAtoms(xcb_connection_t* connection)
{
    // The order must match the fields of Atoms, since the return below fills them by position.
    const char* names[] = {"_NET_CLIENT_LIST_STACKING",
                           "_NET_CLIENT_LIST",
                           "_NET_CURRENT_DESKTOP",
                           "_NET_WM_STATE",
                           "_NET_WM_DESKTOP",
                           "_NET_WM_STATE_FULLSCREEN",
                           "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_WM_STATE_HIDDEN"};
    constexpr size_t count = sizeof(names) / sizeof(names[0]);
    xcb_intern_atom_cookie_t cookies[count];
    for (size_t i = 0; i < count; ++i) {
        // All names are sent before the first reply is awaited, so nine atoms cost about one wait
        // instead of nine.
        cookies[i] = xcb_intern_atom(connection, 0, uint16_t(strlen(names[i])), names[i]);
    }
    xcb_atom_t atoms[count];
    for (size_t i = 0; i < count; ++i) {
        auto* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
    }
    return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7], atoms[8]};
}

xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type)
{
    // The length counts 32-bit units, so one reply brings at most 4096 values.
    return xcb_get_property(connection, 0, window, property, type, 0, 4096);
}

template <typename T>
std::vector<T> propertyValues(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    std::vector<T> values;
    if (auto* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        // An unset property comes back with format 0 and gives an empty vector. The length is in
        // bytes: 12 bytes make 3 values.
        if (reply->format == 32) {
            const auto* data = static_cast<const T*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
    }
    return values;
}

} // namespace

bool WindowCoverageMonitor::covers(const ClientWindow& window, const QRect& screen, quint32 currentDesktop)
{
    if (window.hidden || (window.desktop != allDesktops && window.desktop != currentDesktop)) {
        return false;
    }
    if (window.fullscreen) {
        // A fullscreen window must contain the whole screen: one at 0,0 of 1920x1080 does not
        // cover a neighbour that starts at x 1920.
        return window.geometry.contains(screen);
    }
    if (window.maximisedVertically && window.maximisedHorizontally) {
        // A 1920x1040 window on a 1920x1080 screen overlaps 1996800 of 2073600 pixels, about 96
        // percent, and covers it. The test for a positive area keeps an empty screen from counting
        // as covered, as 0 >= 0 would hold.
        const QRect overlap = window.geometry.intersected(screen);
        const double screenArea = double(screen.width()) * screen.height();
        return screenArea > 0 && double(overlap.width()) * overlap.height() >= maximisedCoverage * screenArea;
    }
    return false;
}

bool WindowCoverageMonitor::isCovered(const QRect& screen, const QList<ClientWindow>& windows,
                                      quint32 currentDesktop)
{
    // One window has to cover the screen alone; partial overlaps of several windows are not added
    // up.
    return std::any_of(windows.begin(), windows.end(),
                       [&](const ClientWindow& window) { return covers(window, screen, currentDesktop); });
}

WindowCoverageMonitor::WindowCoverageMonitor(Clock& clock, QObject* parent) : QObject(parent), clock_(clock)
{
    // The connection is looked for only here, so a monitor built before the application exists
    // never starts polling.
    if (xcbConnection()) {
        windows_ = readWindows(currentDesktop_);
        schedulePoll();
    }
}

WindowCoverageMonitor::~WindowCoverageMonitor() = default;

WindowCoverageMonitor& WindowCoverageMonitor::shared()
{
    static WindowCoverageMonitor* monitor = new WindowCoverageMonitor();
    return *monitor;
}

bool WindowCoverageMonitor::isCovered(const QRect& screen) const
{
    return isCovered(screen, windows_, currentDesktop_);
}

void WindowCoverageMonitor::schedulePoll()
{
    // The next poll is requested only after the reading is done, so readings do not pile up when
    // the server is slow.
    poll_ = clock_.schedule(pollMilliseconds, this, [this] {
        refresh();
        schedulePoll();
    });
}

void WindowCoverageMonitor::refresh()
{
    quint32 desktop = 0;
    QList<ClientWindow> windows = readWindows(desktop);
    // The lists are compared in order, so restacking two kept windows also counts as a change. The
    // workspace is compared too, since switching it can uncover a screen while the windows stay
    // the same.
    if (windows == windows_ && desktop == currentDesktop_) {
        return;
    }
    // Both values are stored before the signal, so a slot that asks isCovered() gets the new
    // reading.
    windows_ = std::move(windows);
    currentDesktop_ = desktop;
    emit changed();
}

// Only windows that can cover a screen are kept, so that ordinary windows moving about change nothing.
// Requests go out together and their replies are read afterwards: one round trip per kind of request.
QList<WindowCoverageMonitor::ClientWindow> WindowCoverageMonitor::readWindows(quint32& currentDesktop) const
{
    xcb_connection_t* connection = xcbConnection();
    if (!connection) {
        return {};
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const Atoms atoms = internAtoms(connection);
    const auto stackingCookie = requestProperty(connection, root, atoms.stacking, XCB_ATOM_WINDOW);
    const auto listCookie = requestProperty(connection, root, atoms.clientList, XCB_ATOM_WINDOW);
    const auto desktopCookie = requestProperty(connection, root, atoms.currentDesktop, XCB_ATOM_CARDINAL);
    std::vector<xcb_window_t> clients = propertyValues<xcb_window_t>(connection, stackingCookie);
    // Read even when the stacking list suffices, because xcb keeps a reply until it is claimed.
    // This list stands in when the stacking one is empty.
    std::vector<xcb_window_t> listed = propertyValues<xcb_window_t>(connection, listCookie);
    if (clients.empty()) {
        clients = std::move(listed);
    }
    const std::vector<quint32> desktops = propertyValues<quint32>(connection, desktopCookie);
    currentDesktop = desktops.empty() ? 0 : desktops.front();

    std::vector<xcb_get_property_cookie_t> stateCookies;
    std::vector<xcb_get_property_cookie_t> desktopCookies;
    // Cookies are stored in the order of the clients, so index i below refers to the same window
    // in all three vectors.
    for (xcb_window_t client : clients) {
        stateCookies.push_back(requestProperty(connection, client, atoms.state, XCB_ATOM_ATOM));
        desktopCookies.push_back(requestProperty(connection, client, atoms.desktop, XCB_ATOM_CARDINAL));
    }
    struct Candidate {
        xcb_window_t window;
        ClientWindow client;
    };
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < clients.size(); ++i) {
        ClientWindow client;
        for (xcb_atom_t state : propertyValues<xcb_atom_t>(connection, stateCookies[i])) {
            client.fullscreen |= state == atoms.fullscreen;
            client.maximisedVertically |= state == atoms.maximisedVertically;
            client.maximisedHorizontally |= state == atoms.maximisedHorizontally;
            client.hidden |= state == atoms.hidden;
        }
        const std::vector<quint32> desktop = propertyValues<quint32>(connection, desktopCookies[i]);
        // A window that names no workspace is taken to be on all of them, so it can cover a screen
        // whichever one is current.
        client.desktop = desktop.empty() ? allDesktops : desktop.front();
        if (!client.hidden &&
            (client.fullscreen || (client.maximisedVertically && client.maximisedHorizontally))) {
            candidates.push_back({clients[i], client});
        }
    }

    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    std::vector<xcb_translate_coordinates_cookie_t> originCookies;
    for (const Candidate& candidate : candidates) {
        geometryCookies.push_back(xcb_get_geometry(connection, candidate.window));
        // A window's own x and y are relative to its parent, which is often a frame of the window
        // manager. Translating its origin to the root gives desktop coordinates: a client at 0,30
        // in a frame at 1920,0 lies at 1920,30.
        originCookies.push_back(xcb_translate_coordinates(connection, candidate.window, root, 0, 0));
    }
    QList<ClientWindow> windows;
    for (size_t i = 0; i < candidates.size(); ++i) {
        auto* geometry = xcb_get_geometry_reply(connection, geometryCookies[i], nullptr);
        auto* origin = xcb_translate_coordinates_reply(connection, originCookies[i], nullptr);
        // A window may close between the listing and these requests; its replies are then null and
        // it is left out.
        if (geometry && origin) {
            ClientWindow client = candidates[i].client;
            client.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
            windows.append(client);
        }
        free(geometry);
        free(origin);
    }
    return windows;
}
