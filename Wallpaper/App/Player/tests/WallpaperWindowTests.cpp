#include "WallpaperWindow.h"

#include "AppLogger.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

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

} // namespace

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
