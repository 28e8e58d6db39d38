#include "VistrelPlayer.h"

#include "AppLogger.h"
#include "EventWait.h"
#include "FakeContent.h"
#include "FileSizeLimit.h"
#include "Fixtures.h"
#include "ManualClock.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlayerTestSupport.h"
#include "ScreenExtensions.h"
#include "SessionMonitor.h"
#include "SharedSettings.h"
#include "SimpleError.h"
#include "SnapshotApplier.h"
#include "TemporaryFolderTest.h"
#include "VideoView.h"
#include "WallpaperWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <cstring>
#include <gtest/gtest.h>

using namespace PlayerTestSupport;

namespace {

class RecordingApplier : public SnapshotApplier {
public:
    void applySnapshot(const QImage& image, QScreen* screen) override
    {
        if (fails) {
            throw SimpleError(QStringLiteral("screen missing id"));
        }
        applied << qMakePair(image, screen);
    }
    bool fails = false;
    QList<QPair<QImage, QScreen*>> applied;
};

// A screen as the toolkit gives it, its monitor named: a display under Xvfb has no product name.
ScreenInfo withMonitorName(const QScreen& screen)
{
    ScreenInfo info = GuiScreenProvider::describe(screen);
    info.localizedName = QStringLiteral("Studio Display");
    return info;
}

class VistrelPlayerTest : public TemporaryFolderTest {
protected:
    VistrelPlayerTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
        suite_ = std::make_unique<Preferences>(SharedSettings::suiteName());
        SharedSettings::registerDefaults(*suite_);
        manager_ = std::make_unique<PlayerManager>(*suite_, screens_, clock_);
        // Buses that are not there: the tests send the monitor's signals themselves.
        session_ = std::make_unique<SessionMonitor>(QDBusConnection(QStringLiteral("no-system-bus")),
                                                    QDBusConnection(QStringLiteral("no-session-bus")));
    }
    ~VistrelPlayerTest() override
    {
        player_.reset();
        AppLogger::setSink({});
    }

    // Stores `configuration` and lets the manager follow it.
    void store(const PlayerConfiguration& configuration)
    {
        suite_->set(SharedSettings::playerConfiguration(), configuration);
        settle();
    }
    PlayerConfiguration stored() const { return suite_->get(SharedSettings::playerConfiguration()); }
    qint64 revision() const { return suite_->revision(QStringLiteral("playerConfiguration")); }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    static PlayerConfiguration mirrored(const PlayerQueue& queue,
                                        PlaybackState state = PlaybackState::playing)
    {
        PlayerConfiguration configuration;
        configuration.playbackState = state;
        configuration.mirrored = queue;
        return configuration;
    }

    // A player of the first screen over a model of `configuration`'s current item, bound and settled.
    VistrelPlayer& start(const PlayerConfiguration& configuration, bool isPrimary = true,
                         std::optional<QUuid> id = std::nullopt)
    {
        store(configuration);
        QScreen* screen = QGuiApplication::primaryScreen();
        const QUuid modelId =
            id.value_or(ScreenExtensions::screenUuid(*screen).value_or(QUuid::createUuid()));
        const PlayerQueue& queue = configuration.mode == DisplayMode::mirrored
                                       ? configuration.mirrored
                                       : configuration.individual.value(modelId);
        const PlaylistItem content = queue.currentItem().value_or(item(QStringLiteral("none")));
        model_ = std::make_shared<PlayerModel>(
            modelId, screen->name(), QRectF(screen->geometry()), content, content.url, content.thumbnailUrl,
            configuration.playbackState, queue.isDisabled && configuration.mode == DisplayMode::individual);
        VistrelPlayer::Services services{
            *suite_,   *manager_,           clock_,         session_.get(), nullptr,
            &applier_, contents_.factory(), withMonitorName};
        player_ = std::make_unique<VistrelPlayer>(screen, model_, isPrimary, services);
        settle();
        return *player_;
    }

    // The player's messages since the last call, without the prefix.
    QStringList messages()
    {
        return takeMessages(lines_, QStringLiteral("[Player %1]: ").arg(player_ ? player_->id() : QString()));
    }
    void screenSaver(bool active)
    {
        QMetaObject::invokeMethod(session_.get(), "screenSaverActiveChanged", Q_ARG(bool, active));
    }
    FakeContent::Record& content() { return contents_.last(); }

    ManualClock clock_;
    ManualScreenProvider screens_;
    std::unique_ptr<Preferences> suite_;
    std::unique_ptr<PlayerManager> manager_;
    std::unique_ptr<SessionMonitor> session_;
    RecordingApplier applier_;
    std::shared_ptr<PlayerModel> model_;
    std::unique_ptr<VistrelPlayer> player_;
    FakeContents contents_;
    QStringList lines_;
};

} // namespace

TEST_F(VistrelPlayerTest, ANewPlayerIsOccludedUntilItsWindowHasFadedIn)
{
    QList<bool> occlusion;
    store(mirrored(queue({"a", "b"})));
    QScreen* screen = QGuiApplication::primaryScreen();
    model_ = std::make_shared<PlayerModel>(QUuid::createUuid(), screen->name(), QRectF(screen->geometry()),
                                           item("a"), item("a").url, item("a").thumbnailUrl,
                                           PlaybackState::playing, false);
    player_ = std::make_unique<VistrelPlayer>(
        screen, model_, true,
        VistrelPlayer::Services{
            *suite_, *manager_, clock_, session_.get(), nullptr, nullptr, {}, withMonitorName});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{3}$")).match(player_->id()).hasMatch());
    EXPECT_EQ(player_->playerView().id(), player_->id());
    EXPECT_TRUE(player_->isOccluded());
    EXPECT_EQ(player_->windowAlpha(), 0.0);
    QObject::connect(player_.get(), &VistrelPlayer::isOccludedChanged,
                     [&](bool value) { occlusion << value; });
    const QStringList created = messages();
    EXPECT_EQ(created.mid(0, 5),
              (QStringList{
                  "Initializing model-driven player for screen: Studio Display", "📱 Resolved content changed",
                  "🎮 Playback state changed to: playing", "🚫 Individual disabled changed to: false",
                  "🖥️ Screen frame changed to: " + WallpaperWindow::frameText(screen->geometry())}));

    settle();
    EXPECT_TRUE(player_->window().isVisible());
    EXPECT_EQ(occlusion, QList<bool>{false});
    EXPECT_EQ(player_->playerView().actualPlaybackState(), PlaybackState::playing);
    EXPECT_FALSE(player_->playerView().actualIsPaused());
    clock_.advance(200);
    EXPECT_GT(player_->windowAlpha(), 0.0);
    EXPECT_LT(player_->windowAlpha(), 1.0);
    clock_.advance(200);
    EXPECT_EQ(player_->windowAlpha(), 1.0);
}

TEST_F(VistrelPlayerTest, AStoppedPlayerStaysOffScreen)
{
    VistrelPlayer& player = start(mirrored(queue({"a"}), PlaybackState::stopped));
    clock_.advance(1000);
    EXPECT_FALSE(player.window().isVisible());
    EXPECT_EQ(player.windowAlpha(), 0.0);
    EXPECT_TRUE(messages().contains(QStringLiteral("👁️ Fading out window")));
}

TEST_F(VistrelPlayerTest, FollowsTheModelsRealChangesOnly)
{
    VistrelPlayer& player = start(mirrored(queue({"a", "b"})));
    clock_.advance(400);
    messages();
    model_->setScreenFrame(model_->screenFrame());
    model_->setGlobalPlaybackState(PlaybackState::playing);
    model_->setIsIndividuallyDisabled(false);
    model_->setResolvedVideoURL(model_->resolvedVideoURL());
    settle();
    EXPECT_TRUE(messages().isEmpty()) << "unchanged values do nothing";

    model_->setOriginalContent(item("b"));
    model_->setResolvedVideoURL(item("b").url);
    settle();
    EXPECT_EQ(player.playerView().item()->vistrelId, QStringLiteral("b"));

    store(mirrored(queue({"a", "b"}), PlaybackState::stopped));
    messages();
    model_->setGlobalPlaybackState(PlaybackState::stopped);
    settle();
    const QStringList stopping = messages();
    EXPECT_TRUE(stopping.contains(QStringLiteral("Setting playback state: stopped")));
    EXPECT_TRUE(player.playerView().actualIsPaused());
    EXPECT_TRUE(player.window().isVisible()) << "the fade takes its time";
    clock_.advance(400);
    EXPECT_FALSE(player.window().isVisible());
    EXPECT_EQ(player.windowAlpha(), 0.0);
}

TEST_F(VistrelPlayerTest, PausesWhileHiddenAfterTheDebounce)
{
    VistrelPlayer& player = start(mirrored(queue({"a"})));
    clock_.advance(400);
    ASSERT_FALSE(player.isOccluded());
    PlayerView& view = player.playerView();

    screenSaver(true);
    EXPECT_TRUE(player.isOccluded());
    clock_.advance(300);
    screenSaver(false);
    EXPECT_FALSE(player.isOccluded());
    clock_.advance(1000);
    EXPECT_FALSE(view.actualIsPaused()) << "a short occlusion never pauses";

    screenSaver(true);
    clock_.advance(499);
    EXPECT_FALSE(view.actualIsPaused());
    clock_.advance(1);
    EXPECT_TRUE(view.actualIsPaused());
    messages();
    screenSaver(false);
    EXPECT_FALSE(view.actualIsPaused()) << "visible again resumes at once";
    EXPECT_TRUE(messages().contains(
        QStringLiteral("Pause check: isOccluded=false, isIndividuallyDisabled=false, shouldBePaused=false")));

    emit session_->willSleep();
    EXPECT_TRUE(view.actualIsPaused());
    emit session_->didWake();
    EXPECT_FALSE(view.actualIsPaused());
}

TEST_F(VistrelPlayerTest, ThePauseRuleFollowsTheManagersConfiguration)
{
    const QUuid id = QUuid::createUuid();
    PlayerConfiguration configuration;
    configuration.playbackState = PlaybackState::playing;
    configuration.mode = DisplayMode::individual;
    configuration.individual.insert(id, queue({"a"}));
    VistrelPlayer& player = start(configuration, true, id);
    clock_.advance(400);
    ASSERT_FALSE(player.playerView().actualIsPaused());

    configuration.individual[id].isDisabled = true;
    store(configuration);
    player.updatePausedState(false);
    EXPECT_TRUE(player.playerView().actualIsPaused()) << "a disabled display pauses";

    configuration.playbackState = PlaybackState::stopped;
    configuration.individual[id].isDisabled = false;
    store(configuration);
    messages();
    player.updatePausedState(false);
    EXPECT_EQ(messages(), (QStringList{"Updating paused state, forcePause=false",
                                       "Player is not in playing state, skipping pause update"}));
    EXPECT_TRUE(player.playerView().actualIsPaused());
}

TEST_F(VistrelPlayerTest, LoopsAdvanceTheQueueAfterTheirCount)
{
    struct Case {
        const char* name;
        qint64 loops;
        int completedBeforeAdvance;
    };
    const Case cases[] = {{"loops(3)", 3, 3}, {"loops(1)", 1, 1}, {"loops(0)", 0, 1}, {"loops(-2)", -2, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PlayerQueue items = queue({"a", "b", "c"});
        items.playbackMode = PlaybackMode::loops(test.loops);
        VistrelPlayer& player = start(mirrored(items));
        clock_.advance(400);
        const qint64 before = revision();
        for (int i = 1; i < test.completedBeforeAdvance; ++i) {
            player.handleLoopCompleted();
        }
        EXPECT_EQ(revision(), before);
        player.handleLoopCompleted();
        EXPECT_EQ(stored().mirrored.index, 1);
        EXPECT_EQ(player.loopCount(), 0);
        EXPECT_TRUE(messages().contains(QStringLiteral("Advanced queue")));
    }
}

TEST_F(VistrelPlayerTest, AnAdvanceThatCannotBeStoredThrowsNothingAndLeavesTheQueue)
{
    VistrelPlayer& player = start(mirrored(queue({"a", "b", "c"})));
    clock_.advance(400);
    messages();
    const qint64 before = revision();
    {
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(player.handleLoopCompleted());
    }
    EXPECT_EQ(revision(), before);
    EXPECT_EQ(
        Preferences(SharedSettings::suiteName()).get(SharedSettings::playerConfiguration()).mirrored.index,
        0);
    const QStringList said = messages();
    EXPECT_FALSE(said.contains(QStringLiteral("Advanced queue")));
    EXPECT_EQ(said.filter(QString::fromLocal8Bit(std::strerror(EFBIG))).size(), 1)
        << said.join('\n').toStdString();
}

TEST_F(VistrelPlayerTest, AContentChangeStartsTheLoopCountAgain)
{
    PlayerQueue items = queue({"a", "b", "c"});
    items.playbackMode = PlaybackMode::loops(3);
    VistrelPlayer& player = start(mirrored(items));
    clock_.advance(400);
    player.handleLoopCompleted();
    player.handleLoopCompleted();
    model_->setResolvedVideoURL(item("b").url);
    settle();
    EXPECT_EQ(player.loopCount(), 0);
    player.handleLoopCompleted();
    player.handleLoopCompleted();
    EXPECT_EQ(stored().mirrored.index, 0);
    player.handleLoopCompleted();
    EXPECT_EQ(stored().mirrored.index, 1);
}

TEST_F(VistrelPlayerTest, ADurationAdvancesOnTimeOnlyOnThePrimaryPlayer)
{
    PlayerQueue items = queue({"a", "b", "c", "d"});
    items.playbackMode = PlaybackMode::duration(30);
    VistrelPlayer& secondary = start(mirrored(items), false);
    EXPECT_FALSE(secondary.hasAdvanceTimer());
    clock_.advance(60000);
    EXPECT_EQ(stored().mirrored.index, 0);

    VistrelPlayer& primary = start(mirrored(items), true);
    EXPECT_TRUE(primary.hasAdvanceTimer());
    primary.handleLoopCompleted();
    EXPECT_EQ(stored().mirrored.index, 0) << "loops do not count in a duration mode";
    clock_.advance(29999);
    EXPECT_EQ(stored().mirrored.index, 0);
    clock_.advance(1);
    EXPECT_EQ(stored().mirrored.index, 1);
    clock_.advance(30000);
    EXPECT_EQ(stored().mirrored.index, 2) << "the timer repeats";
}

TEST_F(VistrelPlayerTest, TheQueueMovesOnByTheAdvanceRules)
{
    struct Case {
        const char* name;
        PlayerConfiguration configuration;
        qint64 index;
    };
    const auto withQueue = [](qint64 index, qint64 count, bool looping) {
        QStringList ids;
        for (qint64 i = 0; i < count; ++i) {
            ids << QString::number(i);
        }
        PlayerConfiguration configuration = mirrored(queue(ids, index));
        configuration.isLooping = looping;
        return configuration;
    };
    PlayerConfiguration withoutQueue;
    withoutQueue.playbackState = PlaybackState::playing;
    withoutQueue.mode = DisplayMode::individual;
    withoutQueue.individual.insert(QUuid::createUuid(), queue({"a", "b"}));
    const Case cases[] = {
        {"the next item", withQueue(0, 3, true), 1},
        {"the last item, looping", withQueue(2, 3, true), 0},
        {"the last item, not looping", withQueue(2, 3, false), 2},
        {"past the end, looping", withQueue(7, 3, true), 0},
        {"past the end, not looping", withQueue(7, 3, false), 7},
        {"before the start", withQueue(-1, 3, true), 0},
        {"one item, looping", withQueue(0, 1, true), 0},
        {"an empty queue", withQueue(0, 0, true), 0},
        {"no queue for the display", withoutQueue, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        VistrelPlayer& player = start(test.configuration, true, QUuid::createUuid());
        clock_.advance(400);
        const qint64 before = revision();
        messages();
        player.advanceQueue();
        EXPECT_TRUE(messages().contains(QStringLiteral("Advanced queue")));
        EXPECT_EQ(revision(), before + 1) << "every advance writes the configuration back";
        EXPECT_EQ(stored().mirrored.index, test.index);
        if (test.configuration.mode == DisplayMode::individual) {
            EXPECT_EQ(stored(), test.configuration);
        }
    }
}

TEST_F(VistrelPlayerTest, ADurationOfOneItemWritesTheQueueBackEveryInterval)
{
    PlayerQueue single = queue({"a"});
    single.playbackMode = PlaybackMode::duration(60);
    VistrelPlayer& player = start(mirrored(single));
    ASSERT_TRUE(player.hasAdvanceTimer());
    clock_.advance(400);
    messages();
    for (int interval = 1; interval <= 3; ++interval) {
        SCOPED_TRACE(interval);
        const qint64 before = revision();
        clock_.advance(60000);
        settle();
        EXPECT_EQ(revision(), before + 1);
        EXPECT_EQ(stored().mirrored.index, 0);
        EXPECT_EQ(messages().count(QStringLiteral("Advanced queue")), 1);
    }
}

TEST_F(VistrelPlayerTest, TheQueueAdvancesWhateverTheVisibilityAndState)
{
    struct Case {
        const char* name;
        bool occluded;
        bool disabled;
        PlaybackState state;
    };
    const Case cases[] = {
        {"occluded", true, false, PlaybackState::playing},
        {"disabled", false, true, PlaybackState::playing},
        {"stopped", false, false, PlaybackState::stopped},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QUuid id = QUuid::createUuid();
        PlayerQueue items = queue({"a", "b", "c"});
        items.playbackMode = PlaybackMode::duration(30);
        items.isDisabled = test.disabled;
        PlayerConfiguration configuration;
        configuration.playbackState = test.state;
        configuration.mode = DisplayMode::individual;
        configuration.individual.insert(id, items);
        VistrelPlayer& player = start(configuration, true, id);
        clock_.advance(400);
        screenSaver(test.occluded);
        settle();
        if (test.occluded) {
            ASSERT_TRUE(player.isOccluded());
        }
        player.handleLoopCompleted();
        EXPECT_EQ(stored().individual.value(id).index, 0) << "loops do not count in a duration mode";
        clock_.advance(30000);
        settle();
        EXPECT_EQ(stored().individual.value(id).index, 1);
        clock_.advance(30000);
        settle();
        EXPECT_EQ(stored().individual.value(id).index, 2);
        screenSaver(false);
    }
}

TEST_F(VistrelPlayerTest, AStaleQueueTakesItsPlaylistsNewItems)
{
    Playlist grown(QStringLiteral("Grown"), {item("x"), item("a"), item("y"), item("b"), item("c")});
    Playlist same(QStringLiteral("Same"), {item("c"), item("b"), item("a")});
    suite_->set(SharedSettings::playlists(), PlaylistsStore{{grown, same}});

    struct Case {
        const char* name;
        Playlist source;
        qint64 index;
        QList<PlaylistItem> items;
        qint64 healedIndex;
    };
    const QList<PlaylistItem> original = queue({"a", "b", "c"}).items;
    const Case cases[] = {
        {"grown: the current item keeps its place", grown, 1, grown.items, 3},
        {"grown, index outside the old items", grown, 5, grown.items, 5},
        {"no more items than the queue", same, 1, original, 1},
    };
    VistrelPlayer& player = start(mirrored(queue({"a"})));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PlayerQueue stale = queue({"a", "b", "c"}, test.index);
        stale.sourcePlaylistId = test.source.id;
        messages();
        player.healStaleQueue(stale);
        EXPECT_EQ(stale.items, test.items);
        EXPECT_EQ(stale.index, test.healedIndex);
        EXPECT_EQ(messages().contains(
                      QStringLiteral("healStaleQueue: queue had 3 items, playlist has 5 — re-syncing")),
                  test.source.id == grown.id);
    }
}

TEST_F(VistrelPlayerTest, SnapshotsBecomeTheDesktopPictureWhileAerialCreationIsOff)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    contents_.snapshot = red;
    suite_->set(SharedSettings::enableAerialCreation(), true);
    start(mirrored(queue({"a"})));
    EXPECT_FALSE(
        messages().contains(QStringLiteral("Snapshot observer enabled for legacy wallpaper behavior")));
    EXPECT_TRUE(applier_.applied.isEmpty());

    suite_->set(SharedSettings::enableAerialCreation(), false);
    VistrelPlayer& player = start(mirrored(queue({"a"})));
    settle();
    ASSERT_EQ(applier_.applied.size(), 1);
    EXPECT_EQ(applier_.applied.first().first, red);
    EXPECT_EQ(applier_.applied.first().second, player.currentScreen());
    const QStringList applied = messages();
    EXPECT_TRUE(applied.contains(QStringLiteral("Snapshot observer enabled for legacy wallpaper behavior")));
    EXPECT_TRUE(applied.contains(QStringLiteral("Applied snapshot as wallpaper for Studio Display")));

    applier_.fails = true;
    lines_.clear();
    player.playerView().captureSnapshot();
    settle();
    const QStringList failed = messages();
    EXPECT_TRUE(failed.contains(QStringLiteral("screen missing id"))) << failed.join('\n').toStdString();
}

TEST_F(VistrelPlayerTest, DestroyingStopsTheDecoderAndUnbinds)
{
    VistrelPlayer& player = start(mirrored(queue({"a", "b"})));
    clock_.advance(400);
    // Changes on their way when the player goes do not bring it back.
    model_->setResolvedVideoURL(item("b").url);
    model_->setGlobalPlaybackState(PlaybackState::stopped);
    model_->setGlobalPlaybackState(PlaybackState::playing);
    messages();
    player.destroy();
    const QStringList destroyed = messages();
    const QString screen = QStringLiteral("Studio Display");
    EXPECT_EQ(destroyed.first(), "🗑️ Destroying player for screen: " + screen) << "the monitor's name";
    EXPECT_EQ(destroyed.at(1), QStringLiteral("🔌 Removing 8 observers"));
    EXPECT_TRUE(destroyed.contains("🗑️ Closing wallpaper window for screen: " + screen));
    EXPECT_EQ(destroyed.last(), "✅ Player destruction complete for screen: " + screen);
    EXPECT_FALSE(player.window().isVisible());
    EXPECT_EQ(player.windowAlpha(), 0.0);
    EXPECT_TRUE(content().calls.contains(QStringLiteral("stop"))) << "the decoder ends at once";
    EXPECT_FALSE(player.hasAdvanceTimer());

    settle();
    EXPECT_EQ(player.playerView().contentView(), nullptr);
    EXPECT_FALSE(player.window().isVisible());
    player.destroy();
    EXPECT_TRUE(messages().contains(QStringLiteral("🔌 Removing 0 observers")));
}

TEST_F(VistrelPlayerTest, FollowsItsDisplayThroughConfigurationChanges)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (ScreenExtensions::screenUuid(*screen)) {
        VistrelPlayer& player = start(mirrored(queue({"a"})));
        messages();
        player.applyScreenFrame(screen->geometry());
        EXPECT_EQ(messages(), QStringList()) << "the same screen with the same frame";
    }

    VistrelPlayer& lost = start(mirrored(queue({"a"})), true, QUuid::createUuid());
    messages();
    const QRectF elsewhere(100, 50, 800, 600);
    lost.applyScreenFrame(elsewhere);
    EXPECT_EQ(messages(),
              (QStringList{"⚠️ Could not find updated screen for " + screen->name(),
                           "📏 Applying frame directly: " + WallpaperWindow::frameText(elsewhere)}));
    EXPECT_EQ(QRectF(lost.window().geometry()), elsewhere);
    EXPECT_EQ(lost.currentScreen(), screen);
}

TEST_F(VistrelPlayerTest, AFileThatCannotBePlayedIsReportedAndTriedAgain)
{
    PlayerConfiguration configuration = mirrored(queue({"a"}));
    store(configuration);
    QScreen* screen = QGuiApplication::primaryScreen();
    const PlaylistItem missing = item("a");
    model_ = std::make_shared<PlayerModel>(QUuid::createUuid(), screen->name(), QRectF(screen->geometry()),
                                           missing, missing.url, missing.thumbnailUrl, PlaybackState::playing,
                                           false);
    player_ = std::make_unique<VistrelPlayer>(
        screen, model_, true, VistrelPlayer::Services{*suite_, *manager_, clock_, session_.get()});
    QSignalSpy failures(player_.get(), &VistrelPlayer::failureChanged);
    ASSERT_TRUE(failures.wait(10000));
    ASSERT_TRUE(player_->failure());
    const QStringList reported = messages().filter(QStringLiteral("⚠️ Cannot play Title a: "));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().endsWith(QStringLiteral("; trying again")));

    ASSERT_EQ(VideoView::firstRetryMilliseconds, 1000);
    clock_.advance(VideoView::firstRetryMilliseconds);
    ASSERT_TRUE(failures.wait(10000)) << "tried again after the delay";
    EXPECT_EQ(messages().filter(QStringLiteral("⚠️ Cannot play Title a: ")).size(), 1);
}

TEST_F(VistrelPlayerTest, AClipOfOneAndAHalfSecondsWithThreeLoopsAdvancesAfterTheThirdLoop)
{
    PlayerQueue items = queue({"a", "b"});
    for (PlaylistItem& entry : items.items) {
        entry.url = QUrl::fromLocalFile(Fixtures::path(QStringLiteral("red-then-green.mp4")));
    }
    items.playbackMode = PlaybackMode::loops(3);
    store(mirrored(items));
    QScreen* screen = QGuiApplication::primaryScreen();
    const PlaylistItem first = items.items.first();
    model_ =
        std::make_shared<PlayerModel>(QUuid::createUuid(), screen->name(), QRectF(screen->geometry()), first,
                                      first.url, first.thumbnailUrl, PlaybackState::playing, false);
    player_ = std::make_unique<VistrelPlayer>(
        screen, model_, true, VistrelPlayer::Services{*suite_, *manager_, clock_, session_.get()});
    ASSERT_TRUE(processEventsUntil([&] { return player_->playerView().contentView(); }));
    auto* video = qobject_cast<VideoView*>(player_->playerView().contentView());
    ASSERT_TRUE(video);
    ASSERT_TRUE(processEventsUntil([&] { return video->player() != nullptr; }));
    QSignalSpy loops(video->player(), &VideoPlayer::loopCompleted);

    QList<qint64> countsAtLoops;
    QObject::connect(video->player(), &VideoPlayer::loopCompleted,
                     [&] { countsAtLoops << player_->loopCount(); });
    ASSERT_TRUE(processEventsUntil([&] { return stored().mirrored.index == 1; }, 15000));
    EXPECT_EQ(loops.count(), 3);
    EXPECT_EQ(countsAtLoops, (QList<qint64>{1, 2, 0}))
        << "the third loop advances and starts the count again";
}
