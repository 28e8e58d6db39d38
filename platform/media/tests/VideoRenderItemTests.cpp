#include "VideoRenderItem.h"
#include "VideoRenderItemRenderer.h"

#include "EventWait.h"
#include "Fixtures.h"

#include <QElapsedTimer>
#include <QQuickView>
#include <QRegularExpression>
#include <QSGTexture>
#include <QSGTextureProvider>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <mpv/client.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <string_view>
#include <thread>

namespace {

bool isRed(const QColor& pixel)
{
    return pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
}

bool isBlue(const QColor& pixel)
{
    return pixel.blue() > 200 && pixel.red() < 60 && pixel.green() < 60;
}

std::unique_ptr<VideoPlayer> renderPlayer()
{
    VideoPlayer::Options options;
    options.render = true;
    options.scaling = VideoPlayer::Scaling::fit;
    return std::make_unique<VideoPlayer>(options);
}

class VideoRenderItemTest : public ::testing::Test {
protected:
    VideoRenderItem* show(QSize size)
    {
        view_.setGeometry(QRect(QPoint(), size));
        auto* item = new VideoRenderItem(view_.contentItem());
        item->setSize(size);
        view_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
        return item;
    }

    // A render player playing the fixture on `item`.
    static std::unique_ptr<VideoPlayer> playOn(VideoRenderItem* item, const QString& fixture)
    {
        std::unique_ptr<VideoPlayer> player = renderPlayer();
        player->load(Fixtures::path(fixture));
        player->play();
        item->setPlayer(player.get());
        return player;
    }

    bool waitUntil(const std::function<bool(const QImage&)>& shown)
    {
        return processEventsUntil([&] { return shown(view_.grabWindow()); });
    }

    QQuickView view_;
};

// Holds mpv's video output inside the update it reports for its next frame, that is after the render
// call may take the frame and before the output presents it: a player whose output stalls there. One
// for the process, as the renderer's seam is.
class OutputStall {
public:
    static OutputStall& instance()
    {
        static OutputStall stall;
        return stall;
    }

    // The next update the output reports is held until release(), or for a minute at most: a hang guard
    // that lets a held render thread go, and the test fail, rather than hang.
    void arm()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = true;
        VideoRenderItemRenderer::setUpdateHook(&OutputStall::hook);
    }
    bool held() const { return held_; }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            armed_ = false;
            held_ = false;
        }
        changed_.notify_all();
        VideoRenderItemRenderer::setUpdateHook(nullptr);
    }

private:
    OutputStall() = default;

    static void hook() { instance().enter(); }
    void enter()
    {
        // mpv names the thread of its video output "mpv/vo".
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::unique_lock<std::mutex> lock(mutex_);
        if (!armed_ || std::string_view(name) != "mpv/vo") {
            return;
        }
        armed_ = false;
        held_ = true;
        changed_.wait_for(lock, std::chrono::minutes(1), [&] { return !held_; });
        held_ = false;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    std::atomic<bool> held_{false};
};

} // namespace

class VideoRenderItemOutputTest : public VideoRenderItemTest, public ::testing::WithParamInterface<const char*> {
protected:
    VideoRenderItemOutputTest() { qputenv("VISTREL_VIDEO_OUTPUT", GetParam()); }
    ~VideoRenderItemOutputTest() override { qunsetenv("VISTREL_VIDEO_OUTPUT"); }
};

// Blue above red once upright, whether mpv drew the frame with OpenGL or converted it in memory: a frame
// drawn upside down shows the reverse.
TEST_P(VideoRenderItemOutputTest, DrawsThePlayersFramesUprightOnceTheItemHasThem)
{
    VideoRenderItem* item = show(QSize(320, 180));
    const std::unique_ptr<VideoPlayer> player = renderPlayer();
    QSignalSpy loaded(player.get(), &VideoPlayer::loaded);
    player->load(Fixtures::path(QStringLiteral("blue-over-red.mp4")));
    player->play();
    EXPECT_FALSE(player->isLoaded()) << "nothing opens before an item draws the player";

    item->setPlayer(player.get());
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_TRUE(waitUntil([](const QImage& image) {
        return isBlue(image.pixelColor(160, 40)) && isRed(image.pixelColor(160, 140));
    })) << "top "
        << view_.grabWindow().pixelColor(160, 40).name().toStdString();
    EXPECT_GT(item->framesDrawn(), 0);
    EXPECT_EQ(item->convertsInMemory(), std::string_view(GetParam()) == "software");
}

// The turned fixture is blue above red once upright. mpv converts in memory only what needs no turn, so
// a turned movie goes through OpenGL either way.
TEST_P(VideoRenderItemOutputTest, ATurnedMovieIsDrawnUprightThroughOpenGl)
{
    VideoRenderItem* item = show(QSize(180, 320));
    const std::unique_ptr<VideoPlayer> player = playOn(item, QStringLiteral("rotated.mp4"));
    EXPECT_TRUE(waitUntil([](const QImage& image) {
        return isBlue(image.pixelColor(90, 40)) && isRed(image.pixelColor(90, 280));
    })) << "top "
        << view_.grabWindow().pixelColor(90, 40).name().toStdString();
    EXPECT_FALSE(item->convertsInMemory());
}

// Any size and either scaling draws frames: the in-memory conversion is given the whole target.
TEST_P(VideoRenderItemOutputTest, DrawsAtOddSizesWithEitherScaling)
{
    VideoRenderItem* item = show(QSize(320, 180));
    const std::unique_ptr<VideoPlayer> player = playOn(item, QStringLiteral("h264.mp4"));
    ASSERT_TRUE(processEventsUntil([&] { return item->framesDrawn() > 0; }));
    for (const VideoPlayer::Scaling scaling : {VideoPlayer::Scaling::fit, VideoPlayer::Scaling::fill}) {
        player->setScaling(scaling);
        for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(33, 320), QSize(320, 33)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
            item->setSize(size);
            const int before = item->framesDrawn();
            EXPECT_TRUE(processEventsUntil([&] { return item->framesDrawn() > before + 2; }));
        }
    }
}

// A player whose output stalls between handing over a frame and presenting it holds neither the render
// thread nor the window, also once a seek has its core wait on that output: the window goes on drawing
// the item, and the movie goes on once the output does.
TEST_P(VideoRenderItemOutputTest, AnOutputThatStallsBeforePresentingItsFrameLeavesTheWindowDrawing)
{
    VideoRenderItem* item = show(QSize(320, 180));
    VideoPlayer::Options options;
    options.render = true;
    options.loop = true;
    VideoPlayer player(options);
    player.load(Fixtures::path(QStringLiteral("short-loop.mp4")));
    player.play();
    item->setPlayer(&player);
    ASSERT_TRUE(processEventsUntil([&] { return item->framesDrawn() > 5; }));

    // A client of the test's own, to seek from a thread of its own: the GUI thread never waits on the core.
    mpv_handle* client = mpv_create_client(player.renderCore(), nullptr);
    ASSERT_NE(client, nullptr);
    const auto destroy = qScopeGuard([&] { mpv_destroy(client); });
    std::thread seeking;
    const auto join = qScopeGuard([&] {
        if (seeking.joinable()) {
            seeking.join();
        }
    });
    OutputStall& stall = OutputStall::instance();
    // Counted on the render thread as each frame is shown: a frame shown once the stall ended is not one.
    std::atomic<int> swappedWhileHeld{0};
    QObject::connect(
        &view_, &QQuickWindow::frameSwapped, item,
        [&] {
            if (stall.held()) {
                ++swappedWhileHeld;
            }
        },
        Qt::DirectConnection);
    stall.arm();
    const auto release = qScopeGuard([&] { stall.release(); });
    ASSERT_TRUE(processEventsUntil([&] { return stall.held(); }, 60000)) << "the output reported no frame";
    EXPECT_TRUE(processEventsUntil(
        [&] {
            item->update();
            return swappedWhileHeld >= 3;
        },
        60000))
        << swappedWhileHeld << " frames shown while the output stalled";
    // A seek: the core now waits on the stalled output too.
    seeking = std::thread([client] {
        const char* seek[] = {"seek", "0.1", "absolute", nullptr};
        mpv_command(client, seek);
    });
    const int before = swappedWhileHeld;
    EXPECT_TRUE(processEventsUntil(
        [&] {
            item->update();
            return swappedWhileHeld >= before + 3;
        },
        60000))
        << swappedWhileHeld - before << " frames shown after the seek while the output stalled";
    EXPECT_TRUE(stall.held()) << "the stall ended before the window drew";
    stall.release();

    const int drawn = item->framesDrawn();
    const double position = player.position();
    EXPECT_TRUE(processEventsUntil([&] {
        return item->framesDrawn() > drawn + 3 && player.position() != position;
    })) << "the movie did not go on";
}

INSTANTIATE_TEST_SUITE_P(Outputs, VideoRenderItemOutputTest, ::testing::Values("gpu", "software"),
                         [](const auto& info) { return std::string(info.param); });

// An opaque texture is drawn without blending, and the scene beneath it is not shaded.
TEST_F(VideoRenderItemTest, ItsFramesAreAnOpaqueTexture)
{
    VideoRenderItem* item = show(QSize(320, 180));
    const std::unique_ptr<VideoPlayer> player = playOn(item, QStringLiteral("rotated.mp4"));
    ASSERT_TRUE(processEventsUntil([&] { return item->framesDrawn() > 0; }));

    // The texture is the scene graph's, read on its thread.
    std::atomic<int> hasAlpha{-1};
    const QMetaObject::Connection reading = QObject::connect(
        &view_, &QQuickWindow::afterRendering, item,
        [&] { hasAlpha = item->textureProvider()->texture()->hasAlphaChannel() ? 1 : 0; }, Qt::DirectConnection);
    item->update();
    EXPECT_TRUE(processEventsUntil([&] { return hasAlpha != -1; }));
    QObject::disconnect(reading);
    EXPECT_EQ(hasAlpha, 0);
}

// Asked to, where its texels fall on the window's pixels the frame is sampled nearest, which gives the same
// pixels as linear; anywhere else linear, also once a parent alone has moved or scaled it; unasked, linear.
TEST_F(VideoRenderItemTest, SamplesNearestOnlyWhereItsTexelsFallOnPixels)
{
    view_.setGeometry(QRect(0, 0, 400, 300));
    auto* parent = new QQuickItem(view_.contentItem());
    auto* item = new VideoRenderItem(parent);
    item->setSize(QSizeF(160, 90));
    item->setNearestOnPixelGrid(true);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));

    // The texture is the scene graph's, read on its thread as each frame is drawn.
    std::atomic<int> frames{0};
    std::atomic<int> filtering{-1};
    QObject::connect(
        &view_, &QQuickWindow::afterRendering, item,
        [&] {
            filtering = int(item->textureProvider()->texture()->filtering());
            ++frames;
        },
        Qt::DirectConnection);
    const struct {
        const char* name;
        QPointF parentPosition;
        qreal parentScale;
        qreal width;
        bool asked;
        QSGTexture::Filtering expected;
    } cases[] = {
        {"on whole pixels", {10, 20}, 1, 160, true, QSGTexture::Nearest},
        {"moved half a pixel by its parent", {10.5, 20}, 1, 160, true, QSGTexture::Linear},
        {"back on whole pixels", {10, 20}, 1, 160, true, QSGTexture::Nearest},
        {"scaled by its parent", {10, 20}, 0.5, 160, true, QSGTexture::Linear},
        {"unscaled again", {10, 20}, 1, 160, true, QSGTexture::Nearest},
        {"a width of part of a pixel more than its texture's", {10, 20}, 1, 160.5, true, QSGTexture::Linear},
        {"on whole pixels, unasked", {10, 20}, 1, 160, false, QSGTexture::Linear},
    };
    for (const auto& testCase : cases) {
        parent->setPosition(testCase.parentPosition);
        parent->setScale(testCase.parentScale);
        item->setWidth(testCase.width);
        item->setNearestOnPixelGrid(testCase.asked);
        // A frame already under way may have been synchronised before the change: the second one was not.
        const int from = frames;
        ASSERT_TRUE(processEventsUntil([&] {
            view_.update();
            return frames >= from + 2;
        })) << testCase.name;
        EXPECT_EQ(filtering, int(testCase.expected)) << testCase.name;
    }
}

TEST_F(VideoRenderItemTest, ASecondItemTakesThePlayerAndADestroyedPlayerLeavesTheItemEmpty)
{
    VideoRenderItem* first = show(QSize(320, 180));
    auto* second = new VideoRenderItem(view_.contentItem());
    second->setSize(QSizeF(160, 90));
    second->setPosition(QPointF(160, 90));
    std::unique_ptr<VideoPlayer> player = renderPlayer();
    QSignalSpy failures(second, &VideoRenderItem::failed);
    player->load(Fixtures::path(QStringLiteral("solid-red.mp4")));
    player->play();
    first->setPlayer(player.get());
    ASSERT_TRUE(waitUntil([](const QImage& image) { return isRed(image.pixelColor(40, 40)); }));

    second->setPlayer(player.get());
    EXPECT_EQ(first->player(), nullptr);
    EXPECT_TRUE(waitUntil([](const QImage& image) {
        return isRed(image.pixelColor(240, 135)) && !isRed(image.pixelColor(40, 40));
    }));
    EXPECT_EQ(failures.count(), 0);

    QSignalSpy changed(second, &VideoRenderItem::playerChanged);
    player.reset();
    EXPECT_EQ(second->player(), nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(waitUntil([](const QImage& image) { return !isRed(image.pixelColor(240, 135)); }));
}

// A cover hides the movie under a plain colour until it is taken off.
TEST_F(VideoRenderItemTest, ACoverIsDrawnInPlaceOfTheMovieUntilTakenOff)
{
    VideoRenderItem* item = show(QSize(320, 180));
    const std::unique_ptr<VideoPlayer> player = playOn(item, QStringLiteral("solid-red.mp4"));
    ASSERT_TRUE(waitUntil([](const QImage& image) { return isRed(image.pixelColor(160, 90)); }));
    item->setCover(Qt::blue);
    EXPECT_TRUE(isBlue(view_.grabWindow().pixelColor(160, 90)));
    EXPECT_TRUE(isBlue(view_.grabWindow().pixelColor(1, 1)));
    item->setCover(QColor());
    EXPECT_TRUE(isRed(view_.grabWindow().pixelColor(160, 90)));
}

// Taken by an item of another window laid over it, an item keeps the last frame it drew (it shows again
// as the player comes back); taken within its window, it is cleared.
TEST_F(VideoRenderItemTest, AnItemWhosePlayerMovedToAnotherWindowKeepsItsLastFrame)
{
    VideoRenderItem* first = show(QSize(320, 180));
    const std::unique_ptr<VideoPlayer> player = playOn(first, QStringLiteral("solid-red.mp4"));
    ASSERT_TRUE(waitUntil([](const QImage& image) { return isRed(image.pixelColor(160, 90)); }));
    // Only a movie converted in memory moves between windows.
    ASSERT_TRUE(first->convertsInMemory());
    QQuickView other;
    other.setGeometry(QRect(QPoint(400, 0), QSize(160, 90)));
    auto* second = new VideoRenderItem(other.contentItem());
    second->setSize(QSizeF(160, 90));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    second->setPlayer(player.get());
    ASSERT_TRUE(processEventsUntil([&] { return second->framesDrawn() > 2; }));
    first->update();
    EXPECT_TRUE(isRed(view_.grabWindow().pixelColor(160, 90)));

    first->setPlayer(player.get());
    const int drawn = first->framesDrawn();
    EXPECT_TRUE(processEventsUntil([&] { return first->framesDrawn() > drawn; }));
    EXPECT_TRUE(isRed(view_.grabWindow().pixelColor(160, 90)));
}

TEST_F(VideoRenderItemTest, PausesWhileItsWindowIsHiddenAndPlaysAgainWhenShown)
{
    VideoRenderItem* item = show(QSize(320, 180));
    const std::unique_ptr<VideoPlayer> player = playOn(item, QStringLiteral("solid-red.mp4"));
    ASSERT_TRUE(processEventsUntil([&] { return player->isLoaded(); }));
    ASSERT_FALSE(player->isPaused());

    struct Case {
        const char* name;
        std::function<void()> hide;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"hidden window", [&] { view_.hide(); }, [&] { view_.show(); }},
        {"hidden item", [&] { item->setVisible(false); }, [&] { item->setVisible(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hide();
        ASSERT_TRUE(processEventsUntil([&] { return player->isPaused(); }));
        player->play();
        EXPECT_TRUE(processEventsUntil([&] { return player->isPaused(); })) << "played while hidden";
        c.show();
        EXPECT_TRUE(processEventsUntil([&] { return !player->isPaused(); }));
    }
}

// Each pass of a looping clip follows the last without a frame of the background between them.
TEST_F(VideoRenderItemTest, ALoopingClipShowsNoBlackFrameAtItsSeam)
{
    VideoRenderItem* item = show(QSize(320, 180));
    VideoPlayer::Options options;
    options.render = true;
    options.loop = true;
    VideoPlayer player(options);
    player.load(Fixtures::path(QStringLiteral("solid-red.mp4")));
    player.play();
    item->setPlayer(&player);
    ASSERT_TRUE(waitUntil([](const QImage& image) { return isRed(image.pixelColor(160, 90)); }));

    // The clip lasts a second: three seams pass, each frame of the window looked at.
    int frames = 0;
    int notRed = 0;
    double lastPosition = 0;
    int seams = 0;
    QElapsedTimer clock;
    clock.start();
    while (seams < 3 && clock.elapsed() < 60000) {
        if (!isRed(view_.grabWindow().pixelColor(160, 90))) {
            ++notRed;
        }
        ++frames;
        QCoreApplication::processEvents();
        if (player.position() + 0.2 < lastPosition) {
            ++seams;
        }
        lastPosition = player.position();
    }
    EXPECT_EQ(seams, 3);
    EXPECT_GT(frames, 3 * 10);
    EXPECT_EQ(notRed, 0) << "of " << frames << " frames";
}

TEST_F(VideoRenderItemTest, AFileThatCannotOpenIsReportedByTheItem)
{
    VideoRenderItem* item = show(QSize(320, 180));
    const std::unique_ptr<VideoPlayer> player = renderPlayer();
    QSignalSpy failures(item, &VideoRenderItem::failed);
    item->setPlayer(player.get());
    player->load(Fixtures::path(QStringLiteral("corrupt.mp4")));
    player->play();
    EXPECT_TRUE(failures.wait(10000));
}

// Each player's line carries a number of its own; its frame number stands still while it is paused; it
// counts the frames drawn of it, by its item and by the item that held it before.
TEST_F(VideoRenderItemTest, StatsLinesNameTheirPlayerTheFrameItDecodedToAndTheFramesDrawn)
{
    VideoRenderItem* first = show(QSize(320, 180));
    auto* second = new VideoRenderItem(view_.contentItem());
    second->setSize(QSizeF(160, 90));
    EXPECT_EQ(first->statsLine(), std::nullopt) << "no player, no line";
    VideoPlayer::Options options;
    options.render = true;
    options.loop = true;
    VideoPlayer red(options);
    VideoPlayer blue(options);
    red.load(Fixtures::path(QStringLiteral("solid-red.mp4")));
    blue.load(Fixtures::path(QStringLiteral("solid-blue.mp4")));
    red.play();
    blue.play();
    first->setPlayer(&red);
    const int secondAtStart = second->framesDrawn();
    second->setPlayer(&blue);

    static const QRegularExpression format(QStringLiteral(
        "^\\[PlayerStats\\] player=(\\d+) frames=(\\d+) paused=(true|false) drawn=(\\d+) ms=(\\d+)$"));
    const auto field = [](VideoRenderItem* item, int index) {
        return format.match(item->statsLine().value_or(QString())).captured(index);
    };
    ASSERT_TRUE(processEventsUntil([&] { return field(first, 2).toInt() > 5 && field(second, 2).toInt() > 5; }))
        << first->statsLine().value_or(QString()).toStdString();
    const QString number = field(first, 1);
    EXPECT_NE(number, field(second, 1));
    EXPECT_EQ(field(first, 3), QStringLiteral("false"));
    // No line was printed yet: every frame the item drew since it took the player.
    EXPECT_TRUE(processEventsUntil([&] { return field(second, 4).toInt() > 5; }));
    const int before = second->framesDrawn() - secondAtStart;
    const int drawn = field(second, 4).toInt();
    EXPECT_GE(drawn, before);
    EXPECT_LE(drawn, second->framesDrawn() - secondAtStart) << "the render thread may draw meanwhile";

    red.pause();
    ASSERT_TRUE(processEventsUntil([&] { return field(first, 3) == QLatin1String("true"); }));
    const QString paused = field(first, 2);
    const QString playing = field(second, 2);
    EXPECT_TRUE(processEventsUntil([&] { return field(second, 2) != playing; })) << "the other player goes on";
    EXPECT_EQ(field(first, 2), paused);
    EXPECT_EQ(field(first, 1), number) << "a player keeps its number";

    const int drawnOfBlue = field(second, 4).toInt();
    first->setPlayer(&blue);
    EXPECT_GE(field(first, 4).toInt(), drawnOfBlue)
        << "the frames the other item drew of it are still counted";
}

namespace {

// Ends the test process with a failure when the work it guards makes no progress for `bound`: a render
// thread held for good would otherwise hang the test, and its teardown, for ever.
class HangGuard {
public:
    HangGuard(std::chrono::seconds bound, std::string what)
        : watcher_([this, bound, what = std::move(what)] {
              std::unique_lock<std::mutex> lock(mutex_);
              while (!done_) {
                  const int seen = progress_;
                  if (!changed_.wait_for(lock, bound, [&] { return done_ || progress_ != seen; })) {
                      std::fprintf(stderr, "Hung: %s\n", what.c_str());
                      std::fflush(stderr);
                      std::_Exit(EXIT_FAILURE);
                  }
              }
          })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

    // The guarded work went on: the bound starts again.
    void progressed()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++progress_;
        }
        changed_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    int progress_ = 0;
    std::thread watcher_;
};

} // namespace

// Players handed back and forth between the items of two windows, while they load, pause, stop, stop
// delivering frames, stall before presenting one and go away: each window goes on drawing. A render thread
// held inside mpv would leave its window without another frame (and the guard fails the test).
TEST_F(VideoRenderItemTest, HandOffsWhilePlayersChangeNeverHoldARenderThread)
{
    // Each step takes a fraction of a second; a minute without one is a held render thread.
    HangGuard guard(std::chrono::minutes(1), "a window stopped drawing during the hand-offs");
    qputenv("VISTREL_VIDEO_OUTPUT", "software");
    const auto restore = qScopeGuard([] { qunsetenv("VISTREL_VIDEO_OUTPUT"); });
    VideoRenderItem* here = show(QSize(320, 180));
    auto* beside = new VideoRenderItem(view_.contentItem());
    beside->setSize(QSizeF(160, 90));
    QQuickView other;
    other.setGeometry(QRect(QPoint(400, 0), QSize(320, 180)));
    auto* there = new VideoRenderItem(other.contentItem());
    there->setSize(QSizeF(320, 180));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    std::array<std::unique_ptr<VideoPlayer>, 2> players;
    const auto start = [&](std::size_t index) {
        VideoPlayer::Options options;
        options.render = true;
        options.loop = true;
        players[index] = std::make_unique<VideoPlayer>(options);
        players[index]->load(Fixtures::path(index == 0 ? QStringLiteral("short-loop.mp4")
                                                       : QStringLiteral("red-then-green.mp4")));
        players[index]->play();
    };
    start(0);
    start(1);
    int hereSwapped = 0;
    int otherSwapped = 0;
    QObject::connect(&view_, &QQuickWindow::frameSwapped, &view_, [&] { ++hereSwapped; });
    QObject::connect(&other, &QQuickWindow::frameSwapped, &other, [&] { ++otherSwapped; });
    // While an output stalls only the frames shown before it goes on count: counted on the render threads.
    OutputStall& stall = OutputStall::instance();
    const auto release = qScopeGuard([&] { stall.release(); });
    std::atomic<int> hereWhileStalled{0};
    std::atomic<int> otherWhileStalled{0};
    const auto countWhileStalled = [&](QQuickWindow& window, std::atomic<int>& count) {
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, here,
            [&] {
                if (stall.held()) {
                    ++count;
                }
            },
            Qt::DirectConnection);
    };
    countWhileStalled(view_, hereWhileStalled);
    countWhileStalled(other, otherWhileStalled);

    const struct {
        const char* name;
        std::function<void()> step;
        bool stalled = false;
    } steps[] = {
        {"here takes the first", [&] { here->setPlayer(players[0].get()); }},
        {"there takes the first", [&] { there->setPlayer(players[0].get()); }},
        {"beside takes the second", [&] { beside->setPlayer(players[1].get()); }},
        {"here takes the first back", [&] { here->setPlayer(players[0].get()); }},
        {"there takes the second", [&] { there->setPlayer(players[1].get()); }},
        {"an output stalls before presenting a frame, both players drawn",
         [&] {
             stall.arm();
             ASSERT_TRUE(processEventsUntil([&] { return stall.held(); }, 60000));
         },
         true},
        {"the stalled output goes on", [&] { stall.release(); }},
        {"the first pauses", [&] { players[0]->pause(); }},
        {"there takes the first, paused", [&] { there->setPlayer(players[0].get()); }},
        {"the first plays", [&] { players[0]->play(); }},
        {"the other window hides", [&] { other.hide(); }},
        {"the other window shows", [&] { other.show(); }},
        {"the second stops", [&] { players[1]->stop(); }},
        {"beside takes the stopped second", [&] { beside->setPlayer(players[1].get()); }},
        {"the second loads again",
         [&] {
             players[1]->load(Fixtures::path(QStringLiteral("solid-blue.mp4")));
             players[1]->play();
         }},
        {"here takes the second", [&] { here->setPlayer(players[1].get()); }},
        {"the first goes away while there draws it", [&] { start(0); }},
        {"there takes the new first", [&] { there->setPlayer(players[0].get()); }},
        {"the second goes away while here draws it", [&] { start(1); }},
    };
    for (int round = 0; round < 24; ++round) {
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            step.step();
            // Both windows draw twice more, the second time after the step: neither render thread is held.
            const int hereFrom = step.stalled ? 0 : hereSwapped;
            const int otherFrom = step.stalled ? 0 : otherSwapped;
            hereWhileStalled = 0;
            otherWhileStalled = 0;
            ASSERT_TRUE(processEventsUntil(
                [&] {
                    here->update();
                    there->update();
                    const int hereDrawn = step.stalled ? hereWhileStalled.load() : hereSwapped;
                    const int otherDrawn = step.stalled ? otherWhileStalled.load() : otherSwapped;
                    return hereDrawn > hereFrom + 1 && (!other.isVisible() || otherDrawn > otherFrom + 1);
                },
                120000))
                << "round " << round;
            guard.progressed();
        }
    }
}
