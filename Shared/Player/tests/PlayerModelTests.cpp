/*
 * Builds a player model for one display and checks what it derives from its state and content:
 * visibility, the item to play, and the signals its setters send. Each test gets a fresh model
 * from model(), whose cached file URL differs from the item's own URL, so that mixing up the two
 * would show. In the signal test the spies and the lambda have to be connected before the setter
 * runs, or they would miss the delivery.
 */
#include "PlayerModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Checksum and duration may be absent in an item, so both are set here to let a whole-item
// comparison notice one being lost.
PlaylistItem item()
{
    PlaylistItem item;
    item.vistrelId = QStringLiteral("sunset");
    item.title = QStringLiteral("Sunset");
    item.url = QUrl::fromLocalFile(QStringLiteral("/library/sunset.mov"));
    item.thumbnailUrl = QUrl::fromLocalFile(QStringLiteral("/library/sunset.heic"));
    item.appVersion = QStringLiteral("3.1");
    item.checksum = QStringLiteral("abc123");
    item.duration = 12.5;
    return item;
}

std::unique_ptr<PlayerModel> model(PlaybackState state = PlaybackState::playing, bool disabled = false)
{
    const PlaylistItem content = item();
    return std::make_unique<PlayerModel>(
        QUuid::createUuid(), QStringLiteral("DP-1"), QRectF(0, 0, 1920, 1080), content,
        QUrl::fromLocalFile(QStringLiteral("/cache/sunset.mov")), content.thumbnailUrl, state, disabled);
}

} // namespace

TEST(PlayerModel, VisibleOnlyWhilePlayingAndEnabled)
{
    struct Case {
        PlaybackState state;
        bool disabled;
        bool visible;
    };
    for (const Case& c :
         {Case{PlaybackState::stopped, false, false}, Case{PlaybackState::playing, false, true},
          Case{PlaybackState::playing, true, false}, Case{PlaybackState::stopped, true, false}}) {
        EXPECT_EQ(model(c.state, c.disabled)->shouldBeVisible(), c.visible)
            << toRaw(c.state).toStdString() << " disabled=" << c.disabled;
    }
}

TEST(PlayerModel, ResolvedContentPlaysTheCachedFile)
{
    const auto m = model();
    const PlaylistItem resolved = m->resolvedContent();
    EXPECT_EQ(resolved.url, QUrl::fromLocalFile(QStringLiteral("/cache/sunset.mov")));
    EXPECT_EQ(resolved.thumbnailUrl, m->originalContent().thumbnailUrl);
    PlaylistItem expected = item();
    expected.url = resolved.url;
    EXPECT_EQ(resolved, expected) << "every other field is the original's";
}

TEST(PlayerModel, EveryAssignmentPublishesBeforeItIsStored)
{
    const auto m = model(PlaybackState::stopped);
    QSignalSpy frames(m.get(), &PlayerModel::screenFrameChanged);
    QSignalSpy willChange(m.get(), &PlayerModel::objectWillChange);
    m->setScreenFrame(QRectF(0, 0, 1920, 1080));
    // Both calls pass the frame the model was built with, so two signals mean the setter does not
    // skip equal values.
    m->setScreenFrame(QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(frames.count(), 2) << "equal values are delivered too";
    EXPECT_EQ(willChange.count(), 2);

    // Left empty at first, so a signal that never arrives fails the comparisons below instead of
    // matching a default.
    std::optional<bool> visibleDuringDelivery;
    std::optional<PlaybackState> delivered;
    // Sender and receiver live on one thread, so the lambda runs inside the setter:
    // shouldBeVisible() still sees stopped there and playing once the setter has returned.
    QObject::connect(m.get(), &PlayerModel::globalPlaybackStateChanged, m.get(), [&](PlaybackState state) {
        delivered = state;
        visibleDuringDelivery = m->shouldBeVisible();
    });
    m->setGlobalPlaybackState(PlaybackState::playing);
    EXPECT_EQ(delivered, PlaybackState::playing);
    EXPECT_EQ(visibleDuringDelivery, false) << "computed from the old state";
    EXPECT_TRUE(m->shouldBeVisible());
    EXPECT_EQ(m->screenName(), QStringLiteral("DP-1"));
}
