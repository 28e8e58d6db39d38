#include "WallpaperWindow.h"

#include "AppLogger.h"
#include "EventWait.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sstream>
#include <xcb/xcb.h>

namespace {

class WallpaperWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
    }
    void TearDown() override { AppLogger::setSink({}); }

    QStringList lines_;
};

QString xprop(WId window, const char* property)
{
    QProcess process;
    process.start(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(property)});
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Another program on the same display, with a connection of its own.
class OtherProgram {
public:
    OtherProgram() : connection_(xcb_connect(nullptr, nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherProgram() { xcb_disconnect(connection_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool isConnected() const { return !xcb_connection_has_error(connection_); }
    // A white top-level window, not yet mapped.
    xcb_window_t createWindow(const QRect& frame)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const uint32_t white = screen->white_pixel;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, int16_t(frame.x()),
                          int16_t(frame.y()), uint16_t(frame.width()), uint16_t(frame.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &white);
        xcb_flush(connection_);
        return window;
    }
    void map(xcb_window_t window)
    {
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
    }
    void raise(xcb_window_t window)
    {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(connection_);
    }
    // The top-level windows, bottom first.
    QList<xcb_window_t> stacking() const
    {
        auto* reply = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        QList<xcb_window_t> windows;
        if (reply) {
            const xcb_window_t* children = xcb_query_tree_children(reply);
            windows = QList<xcb_window_t>(children, children + xcb_query_tree_children_length(reply));
        }
        free(reply);
        return windows;
    }
    bool isBelow(xcb_window_t lower, xcb_window_t upper) const
    {
        const QList<xcb_window_t> windows = stacking();
        return windows.contains(lower) && windows.contains(upper) &&
               windows.indexOf(lower) < windows.indexOf(upper);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

// What the other program does with its window and the wallpaper window, without a window manager.
enum class OtherWindow { mappedBefore, mappedAfter, raisesTheWallpaper };

void PrintTo(OtherWindow other, std::ostream* out)
{
    *out << (other == OtherWindow::mappedBefore  ? "mappedBefore"
             : other == OtherWindow::mappedAfter ? "mappedAfter"
                                                 : "raisesTheWallpaper");
}

class WallpaperWindowStackingTest : public WallpaperWindowTest,
                                    public ::testing::WithParamInterface<OtherWindow> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(WithoutWindowManager, WallpaperWindowStackingTest,
                         ::testing::Values(OtherWindow::mappedBefore, OtherWindow::mappedAfter,
                                           OtherWindow::raisesTheWallpaper),
                         [](const auto& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

TEST_P(WallpaperWindowStackingTest, EveryOtherWindowStaysAbove)
{
    OtherProgram other;
    ASSERT_TRUE(other.isConnected());
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect otherFrame(screen->geometry().topLeft() + QPoint(100, 100), QSize(400, 300));
    // Made before the wallpaper window, so that X puts it lower unless the wallpaper window goes down.
    const xcb_window_t application = other.createWindow(otherFrame);
    if (GetParam() != OtherWindow::mappedAfter) {
        other.map(application);
    }

    WallpaperWindow window(screen);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.keepsItselfAtBottom()) << "the test display runs a window manager";
    const auto wallpaper = xcb_window_t(window.winId());
    if (GetParam() == OtherWindow::mappedAfter) {
        other.map(application);
    }
    ASSERT_TRUE(processEventsUntil([&] { return other.isBelow(wallpaper, application); }))
        << "the wallpaper window covers the other program's";
    if (GetParam() == OtherWindow::raisesTheWallpaper) {
        other.raise(wallpaper);
        EXPECT_TRUE(processEventsUntil([&] { return other.isBelow(wallpaper, application); }))
            << "raised over the other window, the wallpaper window stays there";
    }

    // What the screen shows: the other program's white window over the wallpaper's black.
    QImage desktop;
    ASSERT_TRUE(processEventsUntil([&] {
        desktop = screen->grabWindow(0).toImage();
        return desktop.pixel(otherFrame.center() - screen->geometry().topLeft()) == qRgb(255, 255, 255);
    })) << "the other window is not on screen";
    EXPECT_EQ(desktop.pixel(QPoint(20, 20)), qRgb(0, 0, 0)) << "the wallpaper window around it";
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    EXPECT_TRUE(desktop.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/wallpaper-window-below-%1.png")
                                 .arg(::testing::PrintToString(GetParam()).c_str())));
}

TEST_F(WallpaperWindowTest, CoversItsScreenFromCreation)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    WallpaperWindow window(screen);
    EXPECT_EQ(window.geometry(), screen->geometry());
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_EQ(lines_.first(), QStringLiteral("[main] Updating frame from (0.0, 0.0, 0.0, 0.0) to %1")
                                  .arg(WallpaperWindow::frameText(screen->geometry())));

    window.updateFrame();
    EXPECT_EQ(lines_.size(), 1) << "an unchanged frame is neither logged nor set";

    window.assign(screen);
    ASSERT_EQ(lines_.size(), 2);
    EXPECT_TRUE(lines_.last().startsWith(QStringLiteral("[main] Assigning screen QScreen(")));
}

TEST_F(WallpaperWindowTest, IsADesktopWindowOnEveryWorkspace)
{
    WallpaperWindow window(QGuiApplication::primaryScreen());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(
        xprop(window.winId(), "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DESKTOP")));
    const QString state = xprop(window.winId(), "_NET_WM_STATE");
    for (const char* atom : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                             "_NET_WM_STATE_SKIP_PAGER"}) {
        EXPECT_TRUE(state.contains(QString::fromLatin1(atom))) << atom << " in " << state.toStdString();
    }
    EXPECT_TRUE(xprop(window.winId(), "_NET_WM_DESKTOP").contains(QStringLiteral("4294967295")));
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(window.isActive());
}
