#include "CatalogTest.h"
#include "EmptyQuickWindow.h"
#include "EventWait.h"
#include "Fixtures.h"
#include "PreviewPlayerModel.h"
#include "PreviewRecords.h"
#include "QuickItemFactory.h"
#include "QuickItemSearch.h"
#include "VideoRenderItem.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickView>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)

namespace {

// Preview clips on the embedded cloud: "clip-a" and "clip-b" hold one, "bare" has none.
class PreviewPlayerTest : public CatalogTest {
protected:
    PreviewPlayerTest()
    {
        save(previewRecords());
        model_.setManager(&previews_);
    }

    // A PreviewPlayer made from `source` over the test's manager, in the window.
    std::unique_ptr<QQuickItem> makePlayer(const char* source, const QString& recordID)
    {
        return std::unique_ptr<QQuickItem>(makeQuickItem(
            *view_.engine(), source,
            {{QStringLiteral("manager"), QVariant::fromValue(&previews_)}, {QStringLiteral("recordID"), recordID}},
            view_.rootObject()));
    }

    QString clip(const char* name) const
    {
        return QDir(previews_.cacheFolder()).filePath(QString::fromUtf8(name) + QStringLiteral(".mov"));
    }

    PreviewManager previews_{cloud_, path(QStringLiteral("cache/Vistrel/PreviewCache"))};
    PreviewPlayerModel model_;
    QQuickView view_;
};

TEST_F(PreviewPlayerTest, aRecordChangedMidLoadShowsOnlyTheNewClip)
{
    QSignalSpy ready(&model_, &PreviewPlayerModel::playerReady);
    // Both fetches are held until the second record is set: a delay could run out first on a busy machine.
    QSemaphore held;
    container_->faults().setBeforeCall([&held](const QString&) { held.acquire(); });
    model_.setRecordID(QStringLiteral("clip-a"));
    model_.setRecordID(QStringLiteral("clip-b"));
    container_->faults().setBeforeCall({});
    held.release(1000);
    ASSERT_TRUE(processEventsUntil([&] { return model_.player() != nullptr; }));
    EXPECT_EQ(model_.player()->file(), clip("clip-b"));
    // The first record's player, arriving late, was given back rather than shown.
    ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(clip("clip-a")); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(model_.player()->file(), clip("clip-b"));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_FALSE(model_.player()->isPaused()) << "autoPlay starts the clip, shown or not";
}

TEST_F(PreviewPlayerTest, withoutAutoPlayTheClipWaitsAndStoppingGivesItBack)
{
    model_.setAutoPlay(false);
    model_.setRecordID(QStringLiteral("clip-a"));
    ASSERT_TRUE(processEventsUntil([&] { return model_.player() != nullptr; }));
    EXPECT_TRUE(model_.player()->isPaused());
    QPointer<VideoPlayer> shown = model_.player();
    model_.stopPreview();
    EXPECT_EQ(model_.player(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

TEST_F(PreviewPlayerTest, aRecordWithoutAClipPrintsWhyAndShowsNothing)
{
    testing::internal::CaptureStdout();
    model_.setRecordID(QStringLiteral("bare"));
    // The line comes once the fetch failed; the capture restarts between turns, when nothing prints.
    QString out;
    const bool printed = processEventsUntil([&] {
        out += QString::fromStdString(testing::internal::GetCapturedStdout());
        if (out.contains(QLatin1Char('\n'))) {
            return true;
        }
        testing::internal::CaptureStdout();
        return false;
    });
    if (!printed) {
        out += QString::fromStdString(testing::internal::GetCapturedStdout());
    }
    EXPECT_TRUE(out.startsWith(QStringLiteral("Failed to load preview: "))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Failed to fetch preview video"))) << out.toStdString();
    EXPECT_EQ(model_.player(), nullptr);
}

TEST_F(PreviewPlayerTest, theViewHandsItsClipToItsRenderItem)
{
    ASSERT_TRUE(showEmptyQuickWindow(view_, QSize(320, 180), Qt::white));
    const std::unique_ptr<QQuickItem> player =
        makePlayer("import QtQuick\nimport Vistrel.App\nPreviewPlayer { width: 320; height: 180 }", QStringLiteral("clip-a"));
    ASSERT_TRUE(player);
    auto* video = qobject_cast<VideoRenderItem*>(findItem(player.get(), QStringLiteral("video")));
    ASSERT_TRUE(video);
    ASSERT_TRUE(processEventsUntil([&] { return video->player() != nullptr; }));
    EXPECT_EQ(video->player(), player->property("model").value<PreviewPlayerModel*>()->player());
    EXPECT_EQ(video->player()->file(), clip("clip-a"));
}

TEST_F(PreviewPlayerTest, theClipsFramesAreDrawnInTheView)
{
    CloudRecord blue(QStringLiteral("Asset"), CloudRecordID{QStringLiteral("clip-blue")});
    blue.setValue(QStringLiteral("resource"), CloudAsset::fromLocalFile(Fixtures::path(QStringLiteral("solid-blue.mp4"))));
    save({blue});
    ASSERT_TRUE(showEmptyQuickWindow(view_, QSize(360, 220), QColor(40, 40, 40)));
    const std::unique_ptr<QQuickItem> player = makePlayer(
        "import QtQuick\nimport Vistrel.App\nPreviewPlayer { x: 20; y: 20; width: 320; height: 180 }", QStringLiteral("clip-blue"));
    ASSERT_TRUE(player);
    // The clip's blue fills the item, to its corners; around it the window stays as it was.
    const auto isBlue = [](QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 60 && qGreen(pixel) < 60; };
    QImage frame;
    const bool drawn = processEventsUntil(
        [&] {
            frame = view_.grabWindow();
            return isBlue(frame.pixel(180, 110)) && isBlue(frame.pixel(22, 22)) && isBlue(frame.pixel(337, 197));
        },
        20000);
    frame.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/preview-player.png"));
    ASSERT_TRUE(drawn) << "centre " << std::hex << frame.pixel(180, 110);
    EXPECT_EQ(frame.pixelColor(10, 10), QColor(40, 40, 40));
    EXPECT_EQ(frame.pixelColor(350, 210), QColor(40, 40, 40));
}

// Until its clip has a player the view draws nothing: a hover preview does not cover its card with black.
TEST_F(PreviewPlayerTest, withoutAPlayerTheViewLeavesWhatIsBehindIt)
{
    ASSERT_TRUE(showEmptyQuickWindow(view_, QSize(360, 220), QColor(40, 40, 40)));
    const std::unique_ptr<QQuickItem> player = makePlayer(
        "import QtQuick\nimport Vistrel.App\nPreviewPlayer { x: 20; y: 20; width: 320; height: 180 }", QStringLiteral("bare"));
    ASSERT_TRUE(player);
    ASSERT_TRUE(findItem(player.get(), QStringLiteral("video")));
    EXPECT_EQ(view_.grabWindow().pixelColor(180, 110), QColor(40, 40, 40));
}

} // namespace
