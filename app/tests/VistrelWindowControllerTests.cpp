#include "AnalyticsRecordingTest.h"
#include "AppLogger.h"
#include "AppSettings.h"
#include "FileSizeLimit.h"
#include "Preferences.h"
#include "Router.h"
#include "TemporaryFolderTest.h"
#include "VistrelWindowController.h"

#include <QQmlEngine>

#include <gmock/gmock.h>

TEST(VistrelWindowController, PlacesTheStoredFrameAtLeastAtTheMinimumAndOnAScreen)
{
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QRect primary(0, 0, 1920, 1080);
    struct Case {
        std::optional<QRectF> stored;
        QRect expected;
    };
    const Case cases[] = {
        {std::nullopt, QRect(470, 234, 980, 612)},
        {QRectF(100, 100, 500, 400), QRect(100, 100, 980, 612)},
        {QRectF(100, 50, 1400, 900), QRect(100, 50, 1400, 900)},
        {QRectF(2000, 100, 1000, 700), QRect(2000, 100, 1000, 700)},
        {QRectF(5000, 3000, 1000, 700), QRect(460, 190, 1000, 700)},
        {QRectF(-4000, 10, 3000, 2000), QRect(0, 0, 3000, 2000)},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.stored ? entry.stored->x() : -1);
        EXPECT_EQ(VistrelWindowController::placedFrame(entry.stored, screens, primary), entry.expected);
    }
    EXPECT_EQ(VistrelWindow::clampedSize(QSize(700, 800)), QSize(980, 800));
    EXPECT_EQ(VistrelWindow::clampedSize(QSize(1200, 300)), QSize(1200, 612));
}

class VistrelWindowControllerTest : public AnalyticsRecordingTest {};

TEST_F(VistrelWindowControllerTest, EachBackSwipePopsOneLevelUntilTheRoot)
{
    QStringList lines;
    AppLogger::setSink([&](const AppLogger::Entry& entry) { lines << entry.line; });
    Router router(nullptr);
    Preferences settings(AppSettings::domainName());
    QQmlEngine engine;
    VistrelWindowController controller(router, settings, &engine);
    router.push(BrowserRoute::newest());
    router.push(BrowserRoute::search(QStringLiteral("neon")));

    controller.swipe(3);
    EXPECT_EQ(router.browserRoute().size(), 2);
    controller.swipe(-1);
    controller.swipe(-1);
    EXPECT_TRUE(router.browserRoute().isEmpty());
    controller.swipe(-1);
    EXPECT_TRUE(router.currentBaseRoute() == BrowserRoute::discover());
    AppLogger::setSink({});

    using ::testing::HasSubstr;
    ASSERT_EQ(lines.size(), 7);
    EXPECT_THAT(lines[0].toStdString(), HasSubstr("[SwipeNav] swipe: deltaX=3 routeDepth=2"));
    EXPECT_THAT(lines[2].toStdString(), HasSubstr("[SwipeNav] going back"));
    EXPECT_THAT(lines[5].toStdString(), HasSubstr("[SwipeNav] swipe: deltaX=-1 routeDepth=0"));
    EXPECT_THAT(lines[6].toStdString(), HasSubstr("[SwipeNav] already at root, ignoring"));
}

TEST_F(VistrelWindowControllerTest, AFrameThatCannotBeWrittenThrowsNothingAndIsLogged)
{
    QStringList lines;
    AppLogger::setSink([&](const AppLogger::Entry& entry) { lines << entry.line; });
    Router router(nullptr);
    Preferences settings(AppSettings::domainName());
    settings.set(AppSettings::lastWindowFrame(), QRectF(10, 20, 1000, 700));
    QQmlEngine engine;
    VistrelWindowController controller(router, settings, &engine);
    controller.window()->setGeometry(QRect(50, 60, 1100, 800));
    controller.window()->setVisible(true);
    {
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(controller.saveWindowFrame());
    }
    AppLogger::setSink({});
    EXPECT_EQ(Preferences(AppSettings::domainName()).get(AppSettings::lastWindowFrame()),
              QRectF(10, 20, 1000, 700));
    EXPECT_EQ(
        lines.filter(QStringLiteral("VistrelWindowController: failed to store the window frame")).size(), 1);
}
