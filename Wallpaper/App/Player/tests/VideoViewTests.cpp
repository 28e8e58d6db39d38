#include "VideoView.h"

#include "AppLogger.h"
#include "AwaitTask.h"
#include "Fixtures.h"
#include "ManualClock.h"
#include "SimpleError.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class VideoViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
    }
    void TearDown() override { AppLogger::setSink({}); }

    QStringList linesContaining(const QString& text) const { return lines_.filter(text); }

    static bool waitForPrepared(VideoView& view)
    {
        QSignalSpy prepared(&view, &VideoView::prepared);
        return view.player() || prepared.wait(10000);
    }

    QStringList lines_;
};

struct Snapshot {
    QImage image;
    QString error;
};

Snapshot snapshotOf(VideoView& view)
{
    try {
        return {awaitTask(view.getSnapshot()), {}};
    } catch (const Error& error) {
        return {{}, error.localizedDescription()};
    }
}

} // namespace

TEST_F(VideoViewTest, PlayRequestsWaitForThePreparation)
{
    struct Case {
        const char* name;
        std::function<void(VideoView&)> requests;
        bool playing;
    };
    const Case cases[] = {
        {"play", [](VideoView& view) { view.play(); }, true},
        {"play then pause", [](VideoView& view) { view.play(), view.pause(); }, false},
        {"play then rewind", [](VideoView& view) { view.play(), view.rewind(); }, false},
        {"nothing", [](VideoView&) {}, false},
    };
    for (const Case& c : cases) {
        VideoView view(Fixtures::path(QStringLiteral("h264.mp4")));
        EXPECT_EQ(view.player(), nullptr) << c.name;
        c.requests(view);
        ASSERT_TRUE(waitForPrepared(view)) << c.name;
        EXPECT_EQ(!view.player()->isPaused(), c.playing) << c.name;
        EXPECT_FALSE(view.hasPendingPlay()) << c.name;
    }
}

TEST_F(VideoViewTest, ThePlayerLoopsSilentlyFillsCapsAndLeavesTheDecoderThreadsToLibmpv)
{
    VideoView view(Fixtures::path(QStringLiteral("h264.mp4")));
    const VideoPlayer::Options options = view.playerOptions();
    EXPECT_TRUE(options.loop);
    EXPECT_FALSE(options.keepOpen);
    EXPECT_FALSE(options.audio);
    EXPECT_EQ(options.scaling, VideoPlayer::Scaling::fill);
    EXPECT_EQ(options.maximumFrameRate, std::optional<double>(30.0));
    EXPECT_FALSE(options.decoderThreads.has_value()) << "a fixed count loses frames of a 4K loop";
    EXPECT_FALSE(options.render);
    EXPECT_FALSE(options.maximumSize.has_value()) << "frames at the video's own size";
}

TEST_F(VideoViewTest, ALoadGivesUpTheRunningPreparationForTheNewFile)
{
    const QString first = Fixtures::path(QStringLiteral("solid-red.mp4"));
    const QString second = Fixtures::path(QStringLiteral("h264.mp4"));
    const QString third = Fixtures::path(QStringLiteral("red-then-green.mp4"));
    VideoView view(first);
    view.play();
    // One turn of the event loop: the first file's preparation is under way.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.player(), nullptr);
    view.load(second);
    ASSERT_TRUE(waitForPrepared(view));
    EXPECT_EQ(view.player()->file(), second) << "the first file's preparation was given up";
    EXPECT_EQ(view.asset(), second);
    EXPECT_FALSE(view.player()->isPaused()) << "the play request waited for the new file";

    // A prepared view loads another file in place of the one it plays.
    QSignalSpy prepared(&view, &VideoView::prepared);
    view.load(third);
    ASSERT_TRUE(prepared.wait(10000));
    EXPECT_EQ(view.player()->file(), third);
    EXPECT_EQ(view.asset(), third);
}

TEST_F(VideoViewTest, StopEndsThePreparationForGood)
{
    VideoView view(Fixtures::path(QStringLiteral("solid-red.mp4")));
    int loops = 0;
    view.setPrimaryPlayer(true, [&loops] { ++loops; });
    view.play();
    view.stop();
    QSignalSpy prepared(&view, &VideoView::prepared);
    EXPECT_FALSE(prepared.wait(1500));
    EXPECT_EQ(view.player(), nullptr);
    EXPECT_FALSE(view.asset().has_value());
    EXPECT_EQ(loops, 0);
    view.play();
    EXPECT_EQ(view.player(), nullptr) << "a play request after the teardown is never consumed";
}

TEST_F(VideoViewTest, OnlyAPrimaryViewReportsCompletedLoops)
{
    VideoView primary(Fixtures::path(QStringLiteral("solid-red.mp4")));
    VideoView secondary(Fixtures::path(QStringLiteral("solid-red.mp4")));
    int primaryLoops = 0;
    int secondaryLoops = 0;
    primary.setPrimaryPlayer(true, [&] { ++primaryLoops; });
    EXPECT_FALSE(primary.isObservingLoops()) << "no observation before the player exists";
    secondary.setOnLoopCompleted([&] { ++secondaryLoops; });
    primary.play();
    secondary.play();
    ASSERT_TRUE(waitForPrepared(primary));
    ASSERT_TRUE(waitForPrepared(secondary));
    EXPECT_TRUE(primary.isObservingLoops()) << "the preparation installs it";

    QSignalSpy loops(primary.player(), &VideoPlayer::loopCompleted);
    while (loops.count() < 2 && loops.wait(10000)) {
    }
    ASSERT_EQ(loops.count(), 2);
    EXPECT_EQ(primaryLoops, 2) << "one report per completed loop, from loop count 1";
    EXPECT_EQ(secondaryLoops, 0);

    primary.setPrimaryPlayer(false, [&] { ++primaryLoops; });
    EXPECT_FALSE(primary.isObservingLoops());
    ASSERT_TRUE(loops.wait(10000));
    EXPECT_EQ(primaryLoops, 2);

    primary.setPrimaryPlayer(true, [&] { ++primaryLoops; });
    ASSERT_TRUE(loops.wait(10000));
    EXPECT_EQ(primaryLoops, 3);
}

TEST_F(VideoViewTest, SnapshotIsTakenAtOneSecondOrHalfway)
{
    EXPECT_DOUBLE_EQ(VideoView::snapshotTime(1.5), 0.75);
    EXPECT_DOUBLE_EQ(VideoView::snapshotTime(10), 1.0);
    EXPECT_DOUBLE_EQ(VideoView::snapshotTime(2), 1.0);

    // Red until 0.5 s, green after: a still from the playback's start would be red.
    VideoView view(Fixtures::path(QStringLiteral("red-then-green.mp4")));
    const QImage image = snapshotOf(view).image;
    ASSERT_EQ(image.size(), QSize(320, 180));
    const QColor pixel = image.pixelColor(160, 90);
    EXPECT_LT(pixel.red(), 60);
    EXPECT_GT(pixel.green(), 100);
}

TEST_F(VideoViewTest, SnapshotFailsWithoutAFileOrAFrame)
{
    VideoView stopped(Fixtures::path(QStringLiteral("h264.mp4")));
    stopped.stop();
    EXPECT_EQ(snapshotOf(stopped).error, QStringLiteral("getSnapshot: No asset loaded"));

    VideoView missing(QStringLiteral("/nonexistent/video.mov"));
    const Snapshot failed = snapshotOf(missing);
    EXPECT_TRUE(failed.image.isNull());
    EXPECT_FALSE(failed.error.isEmpty());
}

TEST_F(VideoViewTest, AFileWithoutVideoIsReported)
{
    ManualClock clock;
    VideoView view(Fixtures::path(QStringLiteral("audio-only.m4a")), clock);
    QSignalSpy failures(&view, &VideoView::failureChanged);
    ASSERT_TRUE(failures.wait(10000));
    EXPECT_EQ(view.failure(), QStringLiteral("No video track found"));
    EXPECT_EQ(view.player(), nullptr) << "sound is never played instead";
    EXPECT_EQ(
        linesContaining(QStringLiteral("[VideoView] prepare: composition failed (No video track found), "
                                       "falling back to source asset"))
            .size(),
        1);
}

TEST_F(VideoViewTest, AnUnplayableFileIsReportedAndTriedAgainLater)
{
    ManualClock clock;
    VideoView view(Fixtures::path(QStringLiteral("corrupt.mp4")), clock);
    view.play();
    QSignalSpy failures(&view, &VideoView::failureChanged);
    ASSERT_TRUE(failures.wait(10000));
    ASSERT_TRUE(view.failure().has_value());
    EXPECT_EQ(linesContaining(QStringLiteral("falling back to source asset")).size(), 1);
    EXPECT_EQ(linesContaining(QStringLiteral("trying again in 1 s")).size(), 1);

    clock.advance(999);
    EXPECT_FALSE(failures.wait(300)) << "not before the delay";
    clock.advance(1);
    ASSERT_TRUE(failures.wait(10000));
    EXPECT_EQ(linesContaining(QStringLiteral("trying again in 2 s")).size(), 1) << "the delay doubles";
    EXPECT_TRUE(view.hasPendingPlay()) << "the play request survives the failures";

    view.stop();
    clock.advance(10000);
    EXPECT_FALSE(failures.wait(300)) << "a stopped view is not tried again";
}
