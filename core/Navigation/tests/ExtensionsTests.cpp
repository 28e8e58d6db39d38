#include "CursorExtensions.h"
#include "ManualClock.h"
#include "TimingCurves.h"
#include "WindowFade.h"
#include "WindowLevel.h"
#include "WorkspaceExtensions.h"

#include "EnvironmentOverride.h"
#include "FakeFileManager.h"
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

TEST(WindowLevel, ThePlatformTableIsReadOnce)
{
    EXPECT_EQ(WindowLevel::belowDesktop, -2147483624);
    EXPECT_EQ(WindowLevel::lookupCount(), 0);
    const std::vector<std::pair<int, int>> levels{
        {WindowLevel::minimum(), -2147483643},
        {WindowLevel::desktop(), -2147483623},
        {WindowLevel::desktopIcon(), -2147483603},
        {WindowLevel::backstopMenu(), -20},
        {WindowLevel::utility(), 19},
        {WindowLevel::overlay(), 102},
        {WindowLevel::help(), 200},
        {WindowLevel::dragging(), 500},
        {WindowLevel::assistiveTechHigh(), 1500},
        {WindowLevel::cursor(), 2147483630},
        {WindowLevel::maximum(), 2147483631},
    };
    for (const auto& [level, expected] : levels) {
        EXPECT_EQ(level, expected);
    }
    EXPECT_EQ(WindowLevel::lookupCount(), 1);
    EXPECT_EQ(WindowLevel::belowDesktop, WindowLevel::desktop() - 1);
}

TEST(CursorExtensions, ResizeCursorsByName)
{
    EXPECT_EQ(CursorExtensions::resizeNorthSouth().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(CursorExtensions::resizeEastWest().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(CursorExtensions::resizeNorthEastSouthWest().shape(), Qt::SizeBDiagCursor);
    EXPECT_EQ(CursorExtensions::resizeNorthWestSouthEast().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(CursorExtensions::privateCursor("_windowResizeSpinCursor"), std::nullopt);
}

TEST(TimingCurves, MatchTheNamedBeziers)
{
    EXPECT_NEAR(TimingCurves::easeInEaseOut().valueForProgress(0.5), 0.5, 1e-3);
    // cubic-bezier(0, 0, 0.58, 1) half-way through.
    EXPECT_NEAR(TimingCurves::easeOut().valueForProgress(0.5), 0.685, 2e-3);
    EXPECT_NEAR(TimingCurves::easeIn().valueForProgress(0.5), 1 - 0.685, 2e-3);
}

namespace {

// A shown window half-way through a fade-out of 400 ms.
class WindowFadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        fade.fadeOut(400);
        clock.advance(200);
    }
    ManualClock clock;
    QWindow window;
    WindowFade fade{window, clock};
};

} // namespace

TEST_F(WindowFadeTest, EndsOnExactlyZeroAndHides)
{
    EXPECT_GT(fade.alpha(), 0.0);
    EXPECT_LT(fade.alpha(), 1.0);
    clock.advance(250);
    EXPECT_EQ(fade.alpha(), 0.0);
    EXPECT_FALSE(window.isVisible());
    fade.fadeOut(400);
    EXPECT_FALSE(fade.isFading());
}

TEST_F(WindowFadeTest, AFadeInTakesOverAFadeOut)
{
    fade.fadeIn(400);
    clock.advance(500);
    EXPECT_EQ(fade.alpha(), 1.0);
    EXPECT_TRUE(window.isVisible());
    fade.fadeIn(400);
    EXPECT_FALSE(fade.isFading());
}

namespace {

// Catches what QDesktopServices would open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

TEST(WorkspaceExtensions, RevealsThroughTheFileManagerElseOpensTheFolder)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("clip one.mov");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    OpenedUrls opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");

    // A bus of the test's own: the file manager's well-known name is not shared with other tests.
    PrivateBus privateBus;
    ASSERT_TRUE(privateBus.isRunning());
    EnvironmentOverride session("DBUS_SESSION_BUS_ADDRESS", privateBus.address().toUtf8());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    FakeFileManager manager;
    ASSERT_TRUE(
        bus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));
    EXPECT_TRUE(WorkspaceExtensions::revealInFinder(QUrl::fromLocalFile(path)));
    EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(manager.shown.first().startsWith("file:///"));
    EXPECT_EQ(manager.startupId, "");
    EXPECT_TRUE(opened.urls.isEmpty());

    bus.unregisterService("org.freedesktop.FileManager1");
    bus.unregisterObject("/org/freedesktop/FileManager1");
    EXPECT_TRUE(WorkspaceExtensions::revealInFinder(QUrl::fromLocalFile(path)));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(folder.path())});

    EXPECT_FALSE(WorkspaceExtensions::revealInFinder(QUrl::fromLocalFile(folder.filePath("missing.mov"))));
    EXPECT_FALSE(WorkspaceExtensions::revealInFinder(QUrl("https://example.com/clip.mov")));
    EXPECT_EQ(manager.shown.size(), 1);
    EXPECT_EQ(opened.urls.size(), 1);
    QDesktopServices::unsetUrlHandler("file");
}

#include "ExtensionsTests.moc"
