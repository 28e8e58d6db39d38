/*
 * Drives VideoPlayer with no window given, through its calls, signals and state: choosing an
 * output, starting the core, loading, looping, ending, failing and scaling. Playback runs
 * alongside the test, so most tests attach a QSignalSpy, call load and play, and then run the
 * event loop until a signal or a state arrives. The long time-outs are upper limits that a passing
 * run does not use up. Spies are attached before the call that may emit, since a signal sent
 * earlier is lost to them.
 */
#include "VideoPlayer.h"

#include "EventWait.h"
#include "FileOpenWatch.h"
#include "Fixtures.h"
#include "TemporaryFolderTest.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Looks at the state first, because the signal may have been sent before this spy existed, and
// waiting for a second one would then run into the time-out. Returns false if nothing is loaded
// within 10 seconds.
bool waitForLoaded(VideoPlayer& player)
{
    QSignalSpy spy(&player, &VideoPlayer::loaded);
    return player.isLoaded() || spy.wait(10000);
}

} // namespace

TEST(VideoPlayer, ChoosesTheSoftwareOutputWhereOpenGlRunsInSoftware)
{
    using Output = VideoPlayer::Output;
    struct Case {
        const char* requested;
        // No value stands for a probe that could not name a renderer, which must lead to the
        // software output.
        std::optional<QString> renderer;
        Output expected;
        // Whether the choice has to call the probe at all. For "gpu" with llvmpipe it must not:
        // the request decides, and the probed flag stays false.
        bool probes;
    };
    const Case cases[] = {
        {"", QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"), Output::software, true},
        {"", QStringLiteral("softpipe"), Output::software, true},
        {"", QStringLiteral("Software Rasterizer (swrast)"), Output::software, true},
        {"", QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), Output::gpu, true},
        {"", std::nullopt, Output::software, true},
        // The override wins without asking the renderer; anything else it says is not an output.
        {"gpu", QStringLiteral("llvmpipe"), Output::gpu, false},
        {"software", QStringLiteral("AMD Radeon RX 6600"), Output::software, false},
        {"fast", QStringLiteral("AMD Radeon RX 6600"), Output::gpu, true},
    };
    for (const Case& c : cases) {
        bool probed = false;
        // The renderer's name comes in through a callback, so the table can play through graphics
        // hardware that the test machine lacks, and the flag records whether it was asked for.
        const VideoPlayer::OutputChoice choice =
            VideoPlayer::chooseOutput(QString::fromLatin1(c.requested), [&] {
                probed = true;
                return c.renderer;
            });
        const std::string label =
            std::string(c.requested) + " / " + c.renderer.value_or("none").toStdString();
        EXPECT_EQ(choice.output, c.expected) << label;
        EXPECT_EQ(probed, c.probes) << label;
        EXPECT_FALSE(choice.reason.isEmpty()) << label;
        // A reason is required in every case, but it has to name the renderer only where the
        // renderer was asked for.
        if (c.renderer && c.probes) {
            EXPECT_TRUE(choice.reason.contains(*c.renderer)) << choice.reason.toStdString();
        }
    }
}

TEST(VideoPlayer, StartsItsCoreOnlyWhenFirstUsed)
{
    VideoPlayer::Options options;
    options.render = true;
    VideoPlayer unused(options);
    // Stopping a player that never ran must not start its core just to stop it.
    unused.stop();
    EXPECT_EQ(unused.renderCore(), nullptr) << "made and stopped, never used";
    EXPECT_TRUE(unused.isPaused());

    VideoPlayer player(options);
    // The core is made inside the setMuted call below, so a spy attached after that call would
    // miss the signal.
    QSignalSpy created(&player, &VideoPlayer::renderCoreCreated);
    player.setMuted(true);
    ASSERT_NE(player.renderCore(), nullptr);
    EXPECT_EQ(created.count(), 1);
    EXPECT_TRUE(player.isMuted()) << "what was asked before the core existed holds";
    player.load(Fixtures::path("h264-720p.mp4"));
    EXPECT_EQ(created.count(), 1) << "one core per player";
}

TEST(VideoPlayer, CountsEachRestartAtTheStartOfTheFile)
{
    VideoPlayer player({});
    QSignalSpy loops(&player, &VideoPlayer::loopCompleted);
    player.load(Fixtures::path(QStringLiteral("solid-red.mp4")));
    player.play();
    ASSERT_TRUE(waitForLoaded(player));
    // The count is tested before waiting, so a restart already recorded is not waited for again. A
    // wait that runs out ends the loop, and the assertion after it keeps at(1) from reaching past
    // the list.
    while (loops.count() < 2 && loops.wait(10000)) {
    }
    ASSERT_GE(loops.count(), 2);
    // The signal carries the running number of restarts, counted from 1, not from 0.
    EXPECT_EQ(loops.at(0).at(0).toInt(), 1);
    EXPECT_EQ(loops.at(1).at(0).toInt(), 2);
    EXPECT_NEAR(player.duration(), 1.0, 0.05);
}

TEST(VideoPlayer, RewindIsNoLoopAndPauses)
{
    VideoPlayer player({});
    QSignalSpy loops(&player, &VideoPlayer::loopCompleted);
    player.load(Fixtures::path(QStringLiteral("h264.mp4")));
    ASSERT_TRUE(waitForLoaded(player));
    player.rewind();
    // Here the wait is meant to run out: a passing run spends the full 500 ms to show that going
    // back to the start is not reported as a restart.
    EXPECT_FALSE(loops.wait(500));
    EXPECT_TRUE(player.isPaused());
    EXPECT_EQ(player.loopCount(), 0);
}

TEST(VideoPlayer, ReportsFilesItCannotPlay)
{
    for (const QString& file :
         {QStringLiteral("/nonexistent/video.mp4"), Fixtures::path(QStringLiteral("corrupt.mp4"))}) {
        VideoPlayer player({});
        QSignalSpy failures(&player, &VideoPlayer::failed);
        player.load(file);
        player.play();
        // The wait counts only signals that arrive while it runs, so the failure has to come
        // through the event loop and not from within load or play.
        EXPECT_TRUE(failures.wait(10000)) << file.toStdString();
        EXPECT_FALSE(player.isLoaded());
    }
}

class VideoPlayerLists : public TemporaryFolderTest {};

TEST_F(VideoPlayerLists, APlaylistOrAConcatenationListFailsAndWhatItListsIsNeverOpened)
{
    const QString movie = path("listed.mp4");
    ASSERT_TRUE(QFile::copy(Fixtures::path(QStringLiteral("h264.mp4")), movie));
    // Both lists name a movie that exists, so a player that followed one would really open it and
    // the watch could notice.
    const QStringList lists{
        writeFile("playlist.mov",
                  "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + movie.toUtf8() + "\n#EXT-X-ENDLIST\n"),
        writeFile("concatenation.mov", "ffconcat version 1.0\nfile '" + movie.toUtf8() + "'\n"),
    };
    FileOpenWatch watch(movie);
    ASSERT_TRUE(watch.isWatching());
    for (const QString& list : lists) {
        // A new player and spy for each list, so that the first list's failure cannot pass for the
        // second's.
        VideoPlayer player({});
        QSignalSpy failures(&player, &VideoPlayer::failed);
        player.load(list);
        player.play();
        EXPECT_TRUE(failures.wait(10000)) << list.toStdString();
        EXPECT_FALSE(player.isLoaded());
    }
    EXPECT_FALSE(watch.wasOpened());
}

TEST(VideoPlayer, SnapshotShowsTheFrame)
{
    VideoPlayer player({});
    player.load(Fixtures::path(QStringLiteral("solid-red.mp4")));
    ASSERT_TRUE(waitForLoaded(player));
    QImage frame;
    // Being loaded does not mean that a frame is ready, and until then the snapshot is null. Fifty
    // tries of up to 100 ms allow about 5 seconds.
    for (int attempt = 0; attempt < 50 && frame.isNull(); ++attempt) {
        // Serves as a pause that keeps the event loop running; whether the signal comes does not
        // matter.
        QSignalSpy(&player, &VideoPlayer::loopCompleted).wait(100);
        frame = player.snapshot();
    }
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(320, 180));
    const QColor pixel = frame.pixelColor(160, 90);
    // The limits are loose because video compression and colour conversion seldom give back pure
    // red.
    EXPECT_GT(pixel.red(), 200);
    EXPECT_LT(pixel.green(), 60);
    EXPECT_LT(pixel.blue(), 60);
}

TEST(VideoPlayer, KeptOpenItStopsOnTheLastFrameAndSeeksBack)
{
    VideoPlayer::Options options;
    options.loop = false;
    options.keepOpen = true;
    VideoPlayer player(options);
    QSignalSpy ended(&player, &VideoPlayer::ended);
    player.load(Fixtures::path(QStringLiteral("solid-red.mp4")));
    player.play();
    ASSERT_TRUE(waitForLoaded(player));
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(player.isLoaded());
    EXPECT_TRUE(player.hasEnded());
    // The last frame begins a little before the end of the one-second clip, hence the wide
    // tolerance.
    EXPECT_NEAR(player.position(), 1.0, 0.1);

    player.seek(0);
    // The ended state has to clear within the seek call itself, while the position may follow
    // later and is therefore waited for.
    EXPECT_FALSE(player.hasEnded());
    EXPECT_TRUE(processEventsUntil([&] { return player.position() < 0.5; }));
    EXPECT_EQ(player.loopCount(), 0) << "a seek asked for is no loop";
}

TEST(VideoPlayer, PlaysOnlyTheRangeAndRepeatsTheLoopSection)
{
    const auto positionsOf = [](VideoPlayer& player, QList<double>& positions) {
        QObject::connect(&player, &VideoPlayer::positionChanged,
                         [&](double seconds) { positions << seconds; });
    };
    {
        VideoPlayer::Options options;
        options.loop = false;
        options.keepOpen = true;
        VideoPlayer player(options);
        QList<double> positions;
        QSignalSpy ended(&player, &VideoPlayer::ended);
        // The range is a start and a length in seconds: {0.5, 0.5} plays from 0.5 to 1.0. The
        // checks below allow 0.05 on either side.
        player.load(Fixtures::path(QStringLiteral("red-then-green.mp4")), MediaTimeRange{0.5, 0.5});
        player.play();
        ASSERT_TRUE(waitForLoaded(player));
        // Connected once the file is loaded, so that positions reported during loading are not
        // judged.
        positionsOf(player, positions);
        ASSERT_TRUE(ended.wait(10000));
        // Taking the smallest element of an empty list would dereference its end, so this check
        // must stop the test first.
        ASSERT_FALSE(positions.isEmpty());
        EXPECT_GE(*std::min_element(positions.begin(), positions.end()), 0.45);
        EXPECT_LE(*std::max_element(positions.begin(), positions.end()), 1.05);
    }
    {
        VideoPlayer player({});
        // Set before the load, and expected to hold for the file loaded afterwards. The section
        // runs from 0.5 to 0.9, so a position above 0.95 means that playback ran past its end.
        player.setLoopSection(MediaTimeRange{0.5, 0.4});
        QSignalSpy loops(&player, &VideoPlayer::loopCompleted);
        QList<double> positions;
        player.load(Fixtures::path(QStringLiteral("red-then-green.mp4")));
        player.play();
        ASSERT_TRUE(waitForLoaded(player));
        // Positions count from the first repeat on: the first pass starts at 0.
        ASSERT_TRUE(loops.wait(10000));
        positionsOf(player, positions);
        // At least one restart is already counted, so going on to three normally takes in two more
        // passes through the section.
        while (loops.count() < 3 && loops.wait(10000)) {
        }
        ASSERT_GE(loops.count(), 3);
        ASSERT_FALSE(positions.isEmpty());
        EXPECT_GE(*std::min_element(positions.begin(), positions.end()), 0.45);
        EXPECT_LE(*std::max_element(positions.begin(), positions.end()), 0.95);
    }
}

TEST(VideoPlayer, MutesAndScalesLargeFramesDownWithinTheMaximumSize)
{
    struct Case {
        const char* fixture;
        QSize expected;
    };
    // The first row shrinks 1920x1080 by a third to fit. The 64x64 row already fits and must not
    // be enlarged.
    const Case cases[] = {
        {"h264-1080p60.mp4", QSize(1280, 720)},
        {"frame-index.mp4", QSize(64, 64)},
        {"split-red-blue.mp4", QSize(1280, 720)},
    };
    for (const Case& c : cases) {
        VideoPlayer::Options options;
        options.audio = true;
        options.maximumSize = QSize(1280, 720);
        VideoPlayer player(options);
        // Muted before anything is loaded, so the setting must be kept without a file.
        player.setMuted(true);
        EXPECT_TRUE(player.isMuted());
        player.load(Fixtures::path(QString::fromLatin1(c.fixture)));
        player.play();
        ASSERT_TRUE(waitForLoaded(player));
        // The frame size can settle after loading is reported, so it is polled and not read once.
        EXPECT_TRUE(processEventsUntil([&] { return player.frameSize() == c.expected; }))
            << c.fixture << ": " << player.frameSize().width() << "x" << player.frameSize().height();
        player.setMuted(false);
        EXPECT_FALSE(player.isMuted());
    }
}
