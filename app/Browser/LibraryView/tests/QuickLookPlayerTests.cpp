#include "LibraryTest.h"
#include "LocalPreviewPlayback.h"
#include "QuickLookPlayerModel.h"
#include "VideoPlayer.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A player that decodes without showing, standing in for the one a cloud preview view hands over.
std::unique_ptr<VideoPlayer> decodingPlayer()
{
    VideoPlayer::Options options;
    options.loop = true;
    options.audio = false;
    return std::make_unique<VideoPlayer>(options);
}

class QuickLookPlayerTest : public LibraryTest {
protected:
    // A four-second movie of its own.
    QString movie()
    {
        const QString file = path(QStringLiteral("preview.mp4"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x200:rate=30",
                                               "-t", "4", "-pix_fmt", "yuv420p", "-y", file});
        EXPECT_TRUE(ffmpeg.waitForFinished(60000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return file;
    }
};

} // namespace

TEST_F(QuickLookPlayerTest, PlayPauseAndThePositionBarActOnTheCloudPreviewsPlayer)
{
    QuickLookPlayerModel model;
    std::unique_ptr<VideoPlayer> player = decodingPlayer();
    player->load(movie());
    player->play();
    model.setCloudPlayer(player.get());
    EXPECT_EQ(model.player(), player.get());
    waitUntil([&] { return model.isPlaying() && model.position() > 0.2; });
    EXPECT_NEAR(model.duration(), 4, 0.1);
    EXPECT_NEAR(model.progress(), model.position() / model.duration(), 0.05);

    model.togglePlayback();
    waitUntil([&] { return !model.isPlaying(); });
    // Paused, a seek moves the position there and it stays.
    model.seekToFraction(0.5);
    waitUntil([&] { return std::abs(model.position() - 2) < 0.05; });
    EXPECT_NEAR(model.progress(), 0.5, 0.02);
    EXPECT_FALSE(model.isPlaying());
    // Out of range: the ends.
    model.seekToFraction(-1);
    waitUntil([&] { return model.position() < 0.05; });

    model.togglePlayback();
    waitUntil([&] { return model.isPlaying() && model.position() > 0.3; });
}

TEST_F(QuickLookPlayerTest, WhichPlayerTheControlsFollow)
{
    QuickLookPlayerModel model;
    // Nothing to play: the controls do nothing and show the start.
    model.togglePlayback();
    model.seekToFraction(0.5);
    EXPECT_EQ(model.player(), nullptr);
    EXPECT_FALSE(model.isPlaying());
    EXPECT_EQ(model.progress(), 0);

    // A player not yet loaded has no length to seek in.
    auto cloud = decodingPlayer();
    model.setCloudPlayer(cloud.get());
    model.seekToFraction(0.5);
    model.togglePlayback();
    EXPECT_EQ(model.duration(), 0);
    EXPECT_FALSE(model.isPlaying());

    // A local file plays in the model's own player, ahead of a cloud one.
    int changes = 0;
    QObject::connect(&model, &QuickLookPlayerModel::playerChanged, [&] { ++changes; });
    model.setFile(QUrl::fromLocalFile(path(QStringLiteral("large-preview.mov"))));
    EXPECT_NE(model.player(), cloud.get());
    EXPECT_NE(model.player(), nullptr);
    EXPECT_EQ(changes, 1);
    model.setFile(QUrl());
    EXPECT_EQ(model.player(), cloud.get());

    // The cloud view's player goes with its view.
    cloud.reset();
    EXPECT_EQ(model.player(), nullptr);
    EXPECT_EQ(changes, 3);
}

TEST_F(QuickLookPlayerTest, AnInspectorPreviewHoldsStillWhileCovered)
{
    const QUrl file = QUrl::fromLocalFile(path(QStringLiteral("large-preview.mov")));
    LocalPreviewPlayback playback;
    playback.setUrl(file);
    EXPECT_FALSE(playback.player()->isPaused());
    playback.setSuspended(true);
    EXPECT_TRUE(playback.player()->isPaused());
    playback.setSuspended(false);
    EXPECT_FALSE(playback.player()->isPaused());

    // Covered before its file comes, it waits to be uncovered.
    LocalPreviewPlayback covered;
    covered.setSuspended(true);
    covered.setUrl(file);
    EXPECT_TRUE(covered.player()->isPaused());
    covered.setSuspended(false);
    EXPECT_FALSE(covered.player()->isPaused());
}
