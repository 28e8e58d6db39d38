#include "EditorPlayer.h"

#include "EventWait.h"
#include "Fixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

MediaAsset fixture(const char* name, std::optional<MediaTimeRange> range = std::nullopt)
{
    return MediaAsset{Fixtures::path(QString::fromLatin1(name)), range};
}

bool waitForReady(EditorPlayer& player)
{
    return processEventsUntil(
        [&] { return player.item() && player.item()->status != EditorPlayer::ItemStatus::unknown; });
}

// Over a whole loop (after the one running now), playback stays between `first` and `last` of the movie.
void expectLoopsWithin(EditorPlayer& editorPlayer, double first, double last)
{
    QList<double> times;
    QSignalSpy loops(editorPlayer.player(), &VideoPlayer::loopCompleted);
    ASSERT_TRUE(loops.wait(10000));
    const QMetaObject::Connection recording = QObject::connect(
        &editorPlayer, &EditorPlayer::positionChanged, [&] { times << editorPlayer.currentTime(); });
    ASSERT_TRUE(loops.wait(10000));
    QObject::disconnect(recording);
    ASSERT_FALSE(times.isEmpty());
    EXPECT_GE(*std::min_element(times.begin(), times.end()), first - 0.05);
    EXPECT_LE(*std::max_element(times.begin(), times.end()), last + 0.05);
}

} // namespace

TEST(EditorPlayer, EachAssignmentMakesANewPlayerAndOnlyTheNewOneLoops)
{
    EditorPlayer editorPlayer(EditorPlayer::Display::none);
    QList<VideoPlayer*> ready;
    editorPlayer.setOnPlayerReady([&](VideoPlayer* player) { ready << player; });
    const MediaAsset asset = fixture("solid-red.mp4");
    editorPlayer.setAsset(asset);
    VideoPlayer* first = editorPlayer.player();
    EXPECT_FALSE(editorPlayer.canBeginTrimming()) << "still loading";
    editorPlayer.setAsset(asset);
    VideoPlayer* second = editorPlayer.player();
    ASSERT_EQ(ready.size(), 2);
    EXPECT_EQ(ready.at(0), first);
    EXPECT_EQ(ready.at(1), second);
    EXPECT_NE(first, second);

    ASSERT_TRUE(waitForReady(editorPlayer));
    EXPECT_TRUE(editorPlayer.canBeginTrimming());
    EXPECT_NEAR(editorPlayer.duration(), 1.0, 0.05);
    QSignalSpy ends(second, &VideoPlayer::ended);
    while (ends.count() < 2 && ends.wait(10000)) {
    }
    EXPECT_GE(ends.count(), 2) << "the end goes back to the start and plays on";
}

TEST(EditorPlayer, WithoutAutoPlayItWaitsMutedAndStaysAtTheEnd)
{
    EditorPlayer editorPlayer(EditorPlayer::Display::none);
    editorPlayer.setAutoPlays(false);
    editorPlayer.setAsset(fixture("solid-red.mp4"));
    ASSERT_TRUE(waitForReady(editorPlayer));
    VideoPlayer* player = editorPlayer.player();
    EXPECT_TRUE(player->isMuted());
    EXPECT_TRUE(player->isPaused());

    QSignalSpy ended(player, &VideoPlayer::ended);
    player->play();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(processEventsUntil([&] { return player->isPaused(); }));
    EXPECT_TRUE(player->hasEnded()) << "no loop without auto-play";
}

TEST(EditorPlayer, LoopingTurnedOffPlaysToTheEndAndStops)
{
    EditorPlayer editorPlayer(EditorPlayer::Display::none);
    editorPlayer.setLoopingEnabled(false);
    editorPlayer.setAsset(fixture("solid-red.mp4"));
    QSignalSpy ended(editorPlayer.player(), &VideoPlayer::ended);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(editorPlayer.player()->hasEnded());
}

TEST(EditorPlayer, IsNotReadyForTrimmingWithoutAMovieOrWithOneThatFailed)
{
    EditorPlayer editorPlayer(EditorPlayer::Display::none);
    EXPECT_FALSE(editorPlayer.canBeginTrimming());
    editorPlayer.setAsset(fixture("corrupt.mp4"));
    ASSERT_TRUE(waitForReady(editorPlayer));
    EXPECT_EQ(editorPlayer.item()->status, EditorPlayer::ItemStatus::failed);
    EXPECT_FALSE(editorPlayer.canBeginTrimming());

    // Trimming asked for now changes nothing.
    editorPlayer.beginTrimming();
    EXPECT_FALSE(editorPlayer.trimming()->isActive());
    EXPECT_TRUE(editorPlayer.isLoopingEnabled());
}

TEST(EditorPlayer, ClearingTheAssetStopsThePlayer)
{
    EditorPlayer editorPlayer(EditorPlayer::Display::none);
    editorPlayer.setAsset(fixture("h264-audio.mp4"));
    ASSERT_TRUE(waitForReady(editorPlayer));
    VideoPlayer* player = editorPlayer.player();
    editorPlayer.setAsset(std::nullopt);
    EXPECT_EQ(editorPlayer.player(), player) << "the last player stays";
    EXPECT_FALSE(player->isLoaded());
    EXPECT_TRUE(player->isPaused());
    EXPECT_FALSE(editorPlayer.canBeginTrimming());
}

TEST(EditorPlayer, PreviewFramesFitInside1280By720)
{
    EditorPlayer editorPlayer(EditorPlayer::Display::none);
    editorPlayer.setAsset(fixture("h264-1080p60.mp4"));
    ASSERT_TRUE(waitForReady(editorPlayer));
    EXPECT_TRUE(processEventsUntil([&] { return editorPlayer.player()->frameSize() == QSize(1280, 720); }));
}

TEST(EditorPlayer, ACompositionPlaysOnlyItsRangeInItsOwnTime)
{
    EditorPlayer editorPlayer(EditorPlayer::Display::none);
    editorPlayer.setAsset(fixture("h264.mp4", MediaTimeRange{0.5, 1.0}));
    ASSERT_TRUE(waitForReady(editorPlayer));
    EXPECT_DOUBLE_EQ(editorPlayer.duration(), 1.0);
    QList<double> times;
    QObject::connect(&editorPlayer, &EditorPlayer::positionChanged,
                     [&] { times << editorPlayer.currentTime(); });
    QSignalSpy ended(editorPlayer.player(), &VideoPlayer::ended);
    while (ended.count() < 2 && ended.wait(10000)) {
    }
    ASSERT_GE(ended.count(), 2);
    ASSERT_FALSE(times.isEmpty());
    EXPECT_LE(*std::max_element(times.begin(), times.end()), 1.05);
}

TEST(EditorPlayer, TrimmingHoldsPlaybackInTheSelectionAndLeavesItOnTheItem)
{
    struct Case {
        TrimmingController::Result result;
        bool leavesRange;
    };
    for (const Case c : {Case{TrimmingController::Result::okButton, true},
                         Case{TrimmingController::Result::cancelButton, false}}) {
        EditorPlayer editorPlayer(EditorPlayer::Display::none);
        editorPlayer.setAsset(fixture("h264.mp4"));
        ASSERT_TRUE(waitForReady(editorPlayer));
        TrimmingController* trimming = editorPlayer.trimming();

        editorPlayer.beginTrimming();
        ASSERT_TRUE(trimming->isActive());
        EXPECT_FALSE(editorPlayer.isLoopingEnabled()) << "looping waits while trimming";
        EXPECT_DOUBLE_EQ(trimming->end(), editorPlayer.duration());
        trimming->setStart(1.5);
        trimming->setEnd(0.2);
        EXPECT_DOUBLE_EQ(trimming->start(), 1.5);
        EXPECT_DOUBLE_EQ(trimming->end(), 1.5 + TrimmingController::minimumLength)
            << "the handles never cross";
        trimming->setEnd(1.9);
        trimming->setStart(1.95);
        EXPECT_DOUBLE_EQ(trimming->start(), 1.9 - TrimmingController::minimumLength);
        trimming->setStart(1.0);

        expectLoopsWithin(editorPlayer, 1.0, 1.9);

        c.result == TrimmingController::Result::okButton ? trimming->trim() : trimming->cancel();
        EXPECT_FALSE(trimming->isActive());
        EXPECT_TRUE(editorPlayer.isLoopingEnabled());
        EXPECT_EQ(editorPlayer.item()->reversePlaybackEndTime.has_value(), c.leavesRange);
        if (c.leavesRange) {
            EXPECT_DOUBLE_EQ(*editorPlayer.item()->reversePlaybackEndTime, 1.0);
            EXPECT_DOUBLE_EQ(*editorPlayer.item()->forwardPlaybackEndTime, 1.9);
        }
    }
}

TEST(EditorPlayer, AMovieReplacedByItsCopyKeepsItsPlaceAndTheOpenTrimmingInterface)
{
    QTemporaryDir folder;
    const MediaAsset copy{folder.filePath(QStringLiteral("copy.mp4")), std::nullopt};
    ASSERT_TRUE(QFile::copy(fixture("h264.mp4").path, copy.path));
    EditorPlayer editorPlayer(EditorPlayer::Display::none);
    editorPlayer.setAsset(fixture("h264.mp4"));
    ASSERT_TRUE(waitForReady(editorPlayer));
    TrimmingController* trimming = editorPlayer.trimming();
    std::optional<TrimmingController::Result> closed;
    editorPlayer.openTrimming([&](TrimmingController::Result result) { closed = result; });
    trimming->setStart(1.0);
    trimming->setEnd(1.9);
    ASSERT_TRUE(processEventsUntil([&] { return editorPlayer.currentTime() >= 1.0; }));
    VideoPlayer* first = editorPlayer.player();

    const double before = editorPlayer.currentTime();
    editorPlayer.replaceAsset(copy);
    EXPECT_NE(editorPlayer.player(), first);
    EXPECT_EQ(editorPlayer.asset(), copy);
    EXPECT_DOUBLE_EQ(editorPlayer.currentTime(), before) << "it goes on where the movie was";
    EXPECT_FALSE(editorPlayer.isPaused());
    EXPECT_TRUE(trimming->isActive());
    EXPECT_FALSE(closed);

    // The copy plays inside the selection still.
    ASSERT_TRUE(waitForReady(editorPlayer));
    expectLoopsWithin(editorPlayer, 1.0, 1.9);

    trimming->trim();
    EXPECT_EQ(closed, TrimmingController::Result::okButton);
    ASSERT_TRUE(editorPlayer.item()->reversePlaybackEndTime.has_value()) << "the trim lands on the copy";
    EXPECT_DOUBLE_EQ(*editorPlayer.item()->reversePlaybackEndTime, 1.0);
    EXPECT_DOUBLE_EQ(*editorPlayer.item()->forwardPlaybackEndTime, 1.9);
}

TEST(EditorPlayer, ASeekBeforeTheMovieOpenedIsMadeOnceItHas)
{
    EditorPlayer editorPlayer(EditorPlayer::Display::none);
    editorPlayer.setAutoPlays(false);
    editorPlayer.setAsset(fixture("h264.mp4"));
    editorPlayer.seek(1.5);
    EXPECT_DOUBLE_EQ(editorPlayer.currentTime(), 1.5);
    ASSERT_TRUE(waitForReady(editorPlayer));
    EXPECT_TRUE(processEventsUntil([&] { return std::abs(editorPlayer.player()->position() - 1.5) < 0.05; }))
        << editorPlayer.player()->position();
}

TEST(EditorPlayer, TheFilmstripShowsFramesOfTheMovie)
{
    EditorPlayer editorPlayer(EditorPlayer::Display::none);
    editorPlayer.setAsset(fixture("solid-blue.mp4"));
    ASSERT_TRUE(waitForReady(editorPlayer));
    QSignalSpy strip(editorPlayer.trimming(), &TrimmingController::filmstripChanged);
    editorPlayer.openTrimming([](TrimmingController::Result) {});
    ASSERT_TRUE(strip.wait(10000));
    const QStringList frames = editorPlayer.trimming()->filmstrip();
    ASSERT_EQ(frames.size(), TrimmingController::filmstripFrames);
    const QImage frame = QImage::fromData(
        QByteArray::fromBase64(frames.first().section(QLatin1Char(','), 1).toLatin1()), "PNG");
    EXPECT_GT(frame.pixelColor(frame.width() / 2, frame.height() / 2).blue(), 200);
}
