#include "EditorPlayer.h"
#include "VideoRenderItem.h"
#include "VistrelEditor.h"

#include "AwaitTask.h"
#include "EventWait.h"
#include "Fixtures.h"
#include "ManualClock.h"
#include "QuickItemSearch.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_EditorPlugin)

namespace {

bool isBlue(const QColor& pixel)
{
    return pixel.blue() > 200 && pixel.red() < 60 && pixel.green() < 60;
}

bool isBlack(const QColor& pixel)
{
    return pixel.red() < 20 && pixel.green() < 20 && pixel.blue() < 20;
}

// Two player views side by side, 320 × 200 each, on one editor player.
class VideoPlayerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.rootContext()->setContextProperty(QStringLiteral("testPlayer"), &player_);
        view_.setSource(
            QUrl(QStringLiteral("data:text/plain,") + QString::fromUtf8(QUrl::toPercentEncoding(R"(
import QtQuick
import Vistrel.Editor
Rectangle {
    property int views: 1
    width: 660; height: 200; color: "#336633"
    Row {
        spacing: 20
        Repeater {
            model: views
            VideoPlayerView { required property int index; objectName: "view" + index; width: 320; height: 200; editorPlayer: testPlayer }
        }
    }
})"))));
        ASSERT_EQ(view_.status(), QQuickView::Ready) << view_.errors().value(0).toString().toStdString();
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    bool waitUntil(const std::function<bool(const QImage&)>& shown)
    {
        return processEventsUntil([&] { return shown(view_.grabWindow()); });
    }

    void saveScreenshot(const QString& name)
    {
        QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
        view_.grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.png").arg(name));
    }

    EditorPlayer player_;
    QQuickView view_;
};

} // namespace

TEST_F(VideoPlayerViewTest, ShowsTheMovieFittedOnBlackWithItsControls)
{
    player_.setAsset(MediaAsset{Fixtures::path(QStringLiteral("solid-blue.mp4")), std::nullopt});
    // 320 × 180 in a 320 × 200 view: ten black rows above and below.
    ASSERT_TRUE(waitUntil([](const QImage& image) {
        return isBlue(image.pixelColor(160, 60)) && isBlack(image.pixelColor(160, 4)) &&
               isBlack(image.pixelColor(160, 196));
    })) << view_.grabWindow().pixelColor(160, 60).name().toStdString();
    QQuickItem* controls = findItem(view_.rootObject(), QStringLiteral("playerControls"));
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->isVisible());
    saveScreenshot(QStringLiteral("editor-player"));

    // The play button pauses; the mute button mutes.
    const QPointF play =
        findItem(view_.rootObject(), QStringLiteral("playButton"))->mapToScene(QPointF(10, 10));
    QTest::mouseClick(&view_, Qt::LeftButton, {}, play.toPoint());
    EXPECT_TRUE(processEventsUntil([&] { return player_.isPaused(); }));
    const QQuickItem* mute = findItem(view_.rootObject(), QStringLiteral("muteButton"));
    QTest::mouseClick(&view_, Qt::LeftButton, {}, mute->mapToScene(QPointF(10, 10)).toPoint());
    EXPECT_TRUE(player_.isMuted());
}

TEST_F(VideoPlayerViewTest, TheTrimmingInterfaceClosesWithReturnOrEscape)
{
    player_.setAsset(MediaAsset{Fixtures::path(QStringLiteral("h264.mp4")), std::nullopt});
    ASSERT_TRUE(processEventsUntil([&] { return player_.canBeginTrimming(); }));
    struct Case {
        Qt::Key key;
        TrimmingController::Result expected;
    };
    for (const Case c : {Case{Qt::Key_Escape, TrimmingController::Result::cancelButton},
                         Case{Qt::Key_Return, TrimmingController::Result::okButton}}) {
        std::optional<TrimmingController::Result> result;
        player_.openTrimming([&](TrimmingController::Result r) { result = r; });
        QSignalSpy strip(player_.trimming(), &TrimmingController::filmstripChanged);
        ASSERT_TRUE(strip.wait(10000));
        QTest::qWait(100);
        EXPECT_FALSE(findItem(view_.rootObject(), QStringLiteral("playerControls"))->isVisible());
        if (c.key == Qt::Key_Escape) {
            saveScreenshot(QStringLiteral("editor-trimming"));
        }
        // The end handle dragged to the middle of the strip.
        const QQuickItem* handle = findItem(view_.rootObject(), QStringLiteral("endHandle"));
        const QQuickItem* filmstrip = findItem(view_.rootObject(), QStringLiteral("filmstrip"));
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        const QPoint to = filmstrip->mapToScene(QPointF(filmstrip->width() / 2, 10)).toPoint();
        QTest::mousePress(&view_, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view_, (from + to) / 2);
        QTest::mouseMove(&view_, to);
        QTest::mouseRelease(&view_, Qt::LeftButton, {}, to);
        EXPECT_NEAR(player_.trimming()->end(), player_.duration() / 2, 0.15);
        QTest::keyClick(&view_, c.key);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
        EXPECT_TRUE(findItem(view_.rootObject(), QStringLiteral("playerControls"))->isVisible());
    }
}

TEST_F(VideoPlayerViewTest, TwoViewsShowTheOnePlayerInTheLastViewMade)
{
    view_.rootObject()->setProperty("views", 2);
    player_.setAsset(MediaAsset{Fixtures::path(QStringLiteral("solid-blue.mp4")), std::nullopt});
    QQuickItem* firstView = findItem(view_.rootObject(), QStringLiteral("view0"));
    QQuickItem* secondView = findItem(view_.rootObject(), QStringLiteral("view1"));
    ASSERT_NE(firstView, nullptr);
    ASSERT_NE(secondView, nullptr);
    auto* first = qobject_cast<VideoRenderItem*>(findItem(firstView, QStringLiteral("video")));
    auto* second = qobject_cast<VideoRenderItem*>(findItem(secondView, QStringLiteral("video")));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(waitUntil([](const QImage& image) {
        return isBlue(image.pixelColor(340 + 160, 100)) && isBlack(image.pixelColor(160, 100));
    }));
    EXPECT_EQ(second->player(), player_.player());
    EXPECT_EQ(first->player(), nullptr);
}

// The editor's player opens its movie only once a view draws it. Shown after every readiness wait gave
// up (a page opened late, a loaded machine), it still enables Trim.
TEST(EditorPlayerReadiness, APlayerShownAfterTheReadinessWaitGaveUpStillEnablesTrim)
{
    ManualClock clock;
    VistrelEditor editor(nullptr, false, clock);
    QSignalSpy aligned(&editor, &VistrelEditor::keyframeAlignmentFinished);
    awaitTask(editor.loadVideoAndWait(Fixtures::path(QStringLiteral("h264.mp4"))));
    ASSERT_TRUE(aligned.count() > 0 || aligned.wait(60000));
    for (int poll = 0; poll < VistrelEditor::readinessPolls; ++poll) {
        clock.advance(VistrelEditor::readinessPollMilliseconds);
    }
    QCoreApplication::processEvents();
    ASSERT_FALSE(editor.canBeginTrimming()) << "nothing draws the player yet";

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.rootContext()->setContextProperty(QStringLiteral("testEditor"), &editor);
    view.setSource(QUrl(QStringLiteral("data:text/plain,") + QString::fromUtf8(QUrl::toPercentEncoding(R"(
import QtQuick
import Vistrel.Editor
VideoPlayerView { width: 320; height: 200; editorPlayer: testEditor.editorPlayer }
)"))));
    ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(processEventsUntil([&] { return editor.canBeginTrimming(); }, 30000));
}
