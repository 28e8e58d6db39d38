// wallpaper-cover: shows one fullscreen window over the primary screen and lists it the way a window
// manager does (fullscreen, top of the stacking list), so that wallpapers below pause, until it is
// killed. The benchmark display has no window manager of its own.

#include "WindowManagerStandIn.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

namespace {

class Cover : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(40, 40, 40));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Cover cover;
    cover.setFlags(Qt::Window | Qt::FramelessWindowHint);
    cover.setGeometry(QGuiApplication::primaryScreen()->geometry());
    cover.show();
    WindowManagerStandIn manager;
    const auto window = xcb_window_t(cover.winId());
    manager.setStates(window, {"_NET_WM_STATE_FULLSCREEN"});
    manager.setStacking({window});
    xcb_flush(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    return app.exec();
}
