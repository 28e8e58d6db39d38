#include "VideoPlayer.h"

#include "Fixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Names the parameter in test listings.
void PrintTo(VideoPlayer::Output output, std::ostream* out)
{
    *out << VideoPlayer::toRaw(output).toStdString();
}

namespace {

bool isRed(const QColor& pixel)
{
    return pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
}

bool isBlue(const QColor& pixel)
{
    return pixel.blue() > 200 && pixel.red() < 60 && pixel.green() < 60;
}

bool isBlack(const QColor& pixel)
{
    return pixel.red() < 20 && pixel.green() < 20 && pixel.blue() < 20;
}

std::string text(const QColor& colour)
{
    return colour.name().toStdString();
}

// Every case runs on both outputs: what the player does must not depend on how it draws.
class VideoPlayerWindow : public ::testing::TestWithParam<VideoPlayer::Output> {
protected:
    // Shows a window at the top left of the screen and plays `fixture` in it.
    void play(const QString& fixture, QSize size, VideoPlayer::Scaling scaling = VideoPlayer::Scaling::fill,
              std::optional<double> maximumFrameRate = std::nullopt)
    {
        window_.setGeometry(QRect(QPoint(), size));
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        VideoPlayer::Options options;
        options.window = window_.winId();
        options.output = GetParam();
        options.scaling = scaling;
        options.maximumFrameRate = maximumFrameRate;
        player_ = std::make_unique<VideoPlayer>(options);
        ASSERT_EQ(player_->output(), GetParam());
        QSignalSpy loaded(player_.get(), &VideoPlayer::loaded);
        player_->load(Fixtures::path(fixture));
        player_->play();
        ASSERT_TRUE(loaded.wait(10000));
    }

    QColor pixel(QPoint point) const { return window_.screen()->grabWindow(0).toImage().pixelColor(point); }

    // Waits until every point shows what its check asks for.
    bool waitUntilShown(const std::vector<std::pair<QPoint, bool (*)(const QColor&)>>& expected) const
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QImage screen = window_.screen()->grabWindow(0).toImage();
            if (std::all_of(expected.begin(), expected.end(),
                            [&](const auto& each) { return each.second(screen.pixelColor(each.first)); })) {
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    QWindow window_;
    std::unique_ptr<VideoPlayer> player_;
};

std::string outputName(const ::testing::TestParamInfo<VideoPlayer::Output>& info)
{
    return VideoPlayer::toRaw(info.param).toStdString();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Outputs, VideoPlayerWindow,
                         ::testing::Values(VideoPlayer::Output::gpu, VideoPlayer::Output::software),
                         outputName);

TEST_P(VideoPlayerWindow, DrawsIntoANativeWindow)
{
    play(QStringLiteral("solid-red.mp4"), QSize(320, 180));
    EXPECT_TRUE(waitUntilShown({{QPoint(160, 90), isRed}, {QPoint(2, 2), isRed}, {QPoint(317, 177), isRed}}))
        << "centre " << text(pixel(QPoint(160, 90)));
}

TEST_P(VideoPlayerWindow, TheLoopSeamShowsNoBlackFrame)
{
    play(QStringLiteral("solid-red.mp4"), QSize(320, 180));
    QSignalSpy loops(player_.get(), &VideoPlayer::loopCompleted);

    // Wait for the first red frame, then watch the window through two loop restarts.
    const QPoint centre(160, 90);
    ASSERT_TRUE(waitUntilShown({{centre, isRed}}));
    const int startLoops = loops.count();
    int samples = 0;
    while (loops.count() < startLoops + 2 && samples < 2000) {
        ASSERT_TRUE(isRed(pixel(centre)))
            << "a frame other than the video's after " << loops.count() - startLoops << " loops";
        QTest::qWait(5);
        ++samples;
    }
    EXPECT_GE(loops.count(), startLoops + 2);
}

TEST_P(VideoPlayerWindow, SnapshotIsTheFrameAtTheVideosOwnSize)
{
    play(QStringLiteral("solid-red.mp4"), QSize(640, 480));
    ASSERT_TRUE(waitUntilShown({{QPoint(320, 240), isRed}}));
    const QImage frame = player_->snapshot();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(320, 180));
    for (const QPoint& point : {QPoint(1, 1), QPoint(160, 90), QPoint(318, 178)}) {
        EXPECT_TRUE(isRed(frame.pixelColor(point)))
            << point.x() << "," << point.y() << " " << text(frame.pixelColor(point));
    }
}

// A 16:9 video, red on the left half and blue on the right, in a square window.
TEST_P(VideoPlayerWindow, FillCropsTheSidesAndFitLeavesBarsAboveAndBelow)
{
    play(QStringLiteral("split-red-blue.mp4"), QSize(320, 320));
    EXPECT_TRUE(waitUntilShown({{QPoint(10, 10), isRed},
                                {QPoint(310, 10), isBlue},
                                {QPoint(10, 310), isRed},
                                {QPoint(310, 310), isBlue}}))
        << "fill: the top corners show " << text(pixel(QPoint(10, 10))) << " and "
        << text(pixel(QPoint(310, 10)));

    // Fitted, the video is 320 × 180 in the middle: 70 rows of black above and below.
    player_->setScaling(VideoPlayer::Scaling::fit);
    EXPECT_TRUE(waitUntilShown({{QPoint(160, 20), isBlack},
                                {QPoint(160, 300), isBlack},
                                {QPoint(40, 100), isRed},
                                {QPoint(280, 220), isBlue}}))
        << "fit: above the video " << text(pixel(QPoint(160, 20))) << ", inside "
        << text(pixel(QPoint(40, 100)));
}

TEST_P(VideoPlayerWindow, CapsFastSourcesToTheMaximumRate)
{
    play(QStringLiteral("h264-1080p60.mp4"), QSize(640, 360), VideoPlayer::Scaling::fill, 30.0);
    // The filter's rate is estimated from the first frames' timestamps and wavers by a frame or so around
    // the cap; uncapped, the source shows 60.
    for (int attempt = 0; attempt < 100 && (player_->frameRate() <= 0.0 || player_->position() < 1.2);
         ++attempt) {
        QSignalSpy(player_.get(), &VideoPlayer::loopCompleted).wait(100);
    }
    EXPECT_GT(player_->frameRate(), 0.0);
    EXPECT_LE(player_->frameRate(), 35.0);
}

// A screen that changes size resizes the wallpaper's window under a playing video.
TEST_P(VideoPlayerWindow, FollowsTheWindowWhenItGrows)
{
    play(QStringLiteral("solid-red.mp4"), QSize(320, 180));
    ASSERT_TRUE(waitUntilShown({{QPoint(160, 90), isRed}}));
    window_.resize(640, 360);
    EXPECT_TRUE(waitUntilShown({{QPoint(630, 350), isRed}, {QPoint(320, 180), isRed}}))
        << "the grown corner shows " << text(pixel(QPoint(630, 350)));
}
