#include "AppLogger.h"
#include "CoordinatorDoubles.h"
#include "EventWait.h"
#include "FileSizeLimit.h"
#include "ManualClock.h"
#include "ManualScreenProvider.h"
#include "PlayerCoordinator.h"
#include "PlayerManager.h"
#include "PlayerTestSupport.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"

#include <QCoreApplication>
#include <QFile>
#include <gmock/gmock.h>

using namespace CoordinatorDoubles;
using namespace PlayerTestSupport;

namespace {

const ScreenInfo screenWithoutId{QStringLiteral("VGA-1"), QRect(4480, 0, 800, 600), std::nullopt};

QString upper(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

PlayerConfiguration individual(QMap<QUuid, PlayerQueue> queues, PlaybackState state = PlaybackState::playing)
{
    PlayerConfiguration configuration;
    configuration.mode = DisplayMode::individual;
    configuration.playbackState = state;
    configuration.individual = std::move(queues);
    return configuration;
}

PlayerConfiguration mirrored(PlayerQueue queue, PlaybackState state = PlaybackState::playing)
{
    PlayerConfiguration configuration;
    configuration.mode = DisplayMode::mirrored;
    configuration.playbackState = state;
    configuration.mirrored = std::move(queue);
    return configuration;
}

class PlayerCoordinatorTest : public TemporaryFolderTest, protected CoordinatorHarness {
protected:
    PlayerCoordinatorTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
    }
    ~PlayerCoordinatorTest() override
    {
        coordinator_.reset();
        manager_.reset();
        QCoreApplication::processEvents();
        AppLogger::setSink({});
    }

    PlayerCoordinator& start(int systemMajorVersion = 26)
    {
        coordinator_ = std::make_unique<PlayerCoordinator>(services(
            systemMajorVersion,
            [this](const ScreenInfo& screen, std::shared_ptr<PlayerModel>, bool isPrimary) {
                auto player = std::make_unique<FakePlayer>(screen, isPrimary, playerLog_);
                created_ << player.get();
                return player;
            },
            [this](double debounce, std::function<void()> handler,
                   QList<QUrl> urls) -> std::unique_ptr<QObject> {
                monitorDebounce_ = debounce;
                auto monitor = std::make_unique<FakeMonitor>(std::move(handler), urls);
                monitor_ = monitor.get();
                return monitor;
            }));
        settle(200);
        return *coordinator_;
    }

    void configure(const PlayerConfiguration& configuration)
    {
        manager_->setConfiguration(configuration);
        manager_->update();
    }

    void settle(qint64 milliseconds)
    {
        clock_.advance(milliseconds);
        QCoreApplication::processEvents();
    }

    int count(const QString& text) const
    {
        return int(std::count_if(lines_.begin(), lines_.end(),
                                 [&](const QString& line) { return line.endsWith(text); }));
    }
    int countContaining(const QString& text) const
    {
        return int(std::count_if(lines_.begin(), lines_.end(),
                                 [&](const QString& line) { return line.contains(text); }));
    }
    qsizetype indexOf(const QString& text) const
    {
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            if (lines_[i].endsWith(text)) {
                return i;
            }
        }
        return -1;
    }
    FakePlayer* player(const QUuid& id) const
    {
        return static_cast<FakePlayer*>(coordinator_->players().value(id));
    }

    QStringList lines_;
    QStringList playerLog_;
    QList<FakePlayer*> created_;
    FakeMonitor* monitor_ = nullptr;
    double monitorDebounce_ = 0;
    std::unique_ptr<PlayerCoordinator> coordinator_;
};

} // namespace

TEST_F(PlayerCoordinatorTest, CreationPicksTheAerialManagerAndWatchesItsFiles)
{
    start();
    EXPECT_EQ(aerial_->mode(), AerialSystemMode::modern);
    EXPECT_EQ(count(QStringLiteral("PlayerCoordinator initialized with modern aerial manager")), 1);
    EXPECT_DOUBLE_EQ(monitorDebounce_, 1.0);
    EXPECT_EQ(monitor_->watched, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/system/Index.plist"))});

    suite_->set(SharedSettings::forceLegacyAerials(), true);
    start();
    EXPECT_EQ(aerial_->mode(), AerialSystemMode::legacy);
    suite_->set(SharedSettings::forceLegacyAerials(), false);
    start(25);
    EXPECT_EQ(aerial_->mode(), AerialSystemMode::legacy);
}

TEST_F(PlayerCoordinatorTest, IndividualModeSkipsItemsWithoutContentAndScreensWithoutId)
{
    ScreenInfo named = screenA;
    named.localizedName = QStringLiteral("Studio Display");
    screens_.setScreens({named, screenB, screenWithoutId});
    configure(individual({{uuidA, queue({QStringLiteral("a")})}, {uuidB, queue({QStringLiteral("b")}, 5)}}));
    start();
    lines_.clear();
    coordinator_->reconcile();
    QCoreApplication::processEvents();

    // The arrangement leaves out the screen without an id; the item without content is skipped.
    EXPECT_EQ(count(QStringLiteral("🔍 Individual mode: processing 2 items")), 1);
    EXPECT_EQ(countContaining(QStringLiteral("🔍 Item ")), 2);
    EXPECT_EQ(countContaining(QStringLiteral(": screen=Studio Display, content=Title a")), 1)
        << "the screen's own name";
    EXPECT_EQ(countContaining(QStringLiteral("🔍 Skipping item ")), 1);
    EXPECT_EQ(countContaining(QStringLiteral("screenID=") + upper(uuidB) +
                              QStringLiteral(", screen=HDMI-1, content=nil")),
              1);
    ASSERT_EQ(coordinator_->playerModels().keys(), QList<QUuid>{uuidA});
    const PlayerModel& model = *coordinator_->playerModels().value(uuidA);
    EXPECT_EQ(model.screenName(), QStringLiteral("Studio Display"))
        << "the screen's own name, not its output's";
    EXPECT_EQ(model.resolvedVideoURL(), QUrl(QStringLiteral("file:///cache/a.mov")));
    EXPECT_EQ(model.resolvedThumbnailURL(), item(QStringLiteral("a")).thumbnailUrl);
    EXPECT_EQ(model.resolvedContent().url, QUrl(QStringLiteral("file:///cache/a.mov")));
    EXPECT_EQ(model.resolvedContent().title, QStringLiteral("Title a"));
    ASSERT_EQ(created_.size(), 1);
    EXPECT_TRUE(created_[0]->isPrimary);
    EXPECT_EQ(count(QStringLiteral("Updated 1 player models with resolved cache URLs")), 1);
    EXPECT_EQ(count(QStringLiteral("Reconciliation complete - 1 active players")), 1);
}

TEST_F(PlayerCoordinatorTest, MirroredModeGivesEveryScreenTheSameContentAndOnlyTheMainScreenIsPrimary)
{
    PlayerQueue shared = queue({QStringLiteral("m")});
    shared.isDisabled = true;
    configure(mirrored(shared));
    start();

    ASSERT_EQ(coordinator_->playerModels().size(), 2);
    for (const auto& model : coordinator_->playerModels()) {
        EXPECT_EQ(model->originalContent().vistrelId, QStringLiteral("m"));
        EXPECT_FALSE(model->isIndividuallyDisabled());
    }
    EXPECT_TRUE(player(uuidA)->isPrimary);
    EXPECT_FALSE(player(uuidB)->isPrimary);
    EXPECT_EQ(countContaining(QStringLiteral("🔍")), 0);
}

TEST_F(PlayerCoordinatorTest, PassesKeepModelsInPlaceAndDropScreensThatLoseTheirContent)
{
    configure(individual({{uuidA, queue({QStringLiteral("a")})}, {uuidB, queue({QStringLiteral("b")})}}));
    start();
    const std::shared_ptr<PlayerModel> modelA = coordinator_->playerModels().value(uuidA);
    int published = 0;
    QObject::connect(modelA.get(), &PlayerModel::screenFrameChanged, [&] { ++published; });

    // Unchanged input: the same objects, each property published again, no player made or destroyed.
    coordinator_->reconcile();
    QCoreApplication::processEvents();
    EXPECT_EQ(coordinator_->playerModels().value(uuidA), modelA);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(created_.size(), 2);
    EXPECT_TRUE(playerLog_.filter(QStringLiteral("destroy")).isEmpty());

    // A cache failure for one screen: one error line, that screen's player destroyed, the other kept.
    cache_.failing = {QStringLiteral("b")};
    lines_.clear();
    coordinator_->reconcile();
    QCoreApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("Failed to resolve cache URLs for Title b: no file for b")), 1);
    EXPECT_EQ(coordinator_->playerModels().keys(), QList<QUuid>{uuidA});
    EXPECT_EQ(playerLog_.filter(QStringLiteral("destroy")), QStringList{QStringLiteral("destroy HDMI-1")});
    EXPECT_LT(indexOf(QStringLiteral("🗑️ Destroying player for screen ") + upper(uuidB)),
              indexOf(QStringLiteral("Reconciliation complete - 1 active players")));

    // The screen comes back with a new model and a new player; no screen with an id: no models at all.
    cache_.failing.clear();
    coordinator_->reconcile();
    QCoreApplication::processEvents();
    EXPECT_EQ(created_.size(), 3);
    screens_.setScreens({screenWithoutId});
    lines_.clear();
    coordinator_->reconcile();
    QCoreApplication::processEvents();
    EXPECT_TRUE(coordinator_->playerModels().isEmpty());
    EXPECT_TRUE(coordinator_->players().isEmpty());
    EXPECT_EQ(count(QStringLiteral("Updated 0 player models with resolved cache URLs")), 1);
}

// The library file of a screen's item is gone, so the cache cannot make its copy; it comes back.
TEST_F(PlayerCoordinatorTest, AnItemWhoseFileComesBackPlaysWithoutBeingAskedAgain)
{
    PlaylistItem gone = item(QStringLiteral("gone"));
    gone.url = QUrl::fromLocalFile(path(QStringLiteral("library/gone.mov")));
    makeFolder(QStringLiteral("library"));
    PlayerQueue queue;
    queue.items = {gone};
    cache_.failing = {QStringLiteral("gone")};
    configure(individual({{uuidA, queue}}));
    start();
    EXPECT_GE(count(QStringLiteral("Failed to resolve cache URLs for Title gone: no file for gone")), 1);
    EXPECT_TRUE(coordinator_->players().isEmpty());
    EXPECT_EQ(suite_->get(SharedSettings::error()),
              QStringLiteral("Cannot play Title gone: no file for gone"));

    cache_.failing.clear();
    writeFile(QStringLiteral("library/gone.mov"), "movie");
    EXPECT_TRUE(processEventsUntil([&] {
        settle(PlayerCoordinator::reconcileDelayMilliseconds);
        return coordinator_->players().contains(uuidA);
    })) << "the file came back and nothing played it";
    EXPECT_EQ(countContaining(QStringLiteral("; resolving again")), 1);
    EXPECT_EQ(suite_->get(SharedSettings::error()), std::nullopt);
}

TEST_F(PlayerCoordinatorTest, AFailureTextThatCannotBeStoredStopsNoReconciliation)
{
    cache_.failing = {QStringLiteral("gone")};
    configure(individual({{uuidA, queue({QStringLiteral("a")})}, {uuidB, queue({QStringLiteral("gone")})}}));
    {
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(start());
    }
    EXPECT_TRUE(coordinator_->players().contains(uuidA)) << "the pass went on to the players";
    // Each pass of the start-up (its own and the observers') gets that far and logs the failure.
    EXPECT_GE(count(QStringLiteral("Reconciliation complete - 1 active players")), 1);
    EXPECT_EQ(countContaining(QStringLiteral("Failed to store the playback failure: ")),
              count(QStringLiteral("Reconciliation complete - 1 active players")));
    EXPECT_EQ(created_.size(), 1);
    EXPECT_EQ(Preferences(SharedSettings::suiteName()).get(SharedSettings::error()), std::nullopt);
}

// A player whose file fails makes the coordinator resolve its item again, through the cache, and say so.
TEST_F(PlayerCoordinatorTest, APlayerWhoseFileFailsIsResolvedAgain)
{
    configure(individual({{uuidA, queue({QStringLiteral("a")})}}));
    start();
    const qsizetype asked = cache_.requests.size();
    player(uuidA)->setFailure(QStringLiteral("The file is missing"));
    EXPECT_EQ(suite_->get(SharedSettings::error()),
              QStringLiteral("Cannot play Title a: The file is missing"));
    settle(PlayerCoordinator::reconcileDelayMilliseconds);
    EXPECT_EQ(cache_.requests.size(), asked + 1);

    // Its item cannot be resolved any more: the failing player stays, on its last picture.
    cache_.failing = {QStringLiteral("a")};
    coordinator_->reconcile();
    QCoreApplication::processEvents();
    EXPECT_TRUE(coordinator_->players().contains(uuidA));
    EXPECT_TRUE(playerLog_.filter(QStringLiteral("destroy")).isEmpty());
    EXPECT_EQ(count(QStringLiteral("Keeping the player for ") + screenA.name +
                    QStringLiteral(" on its last picture until Title a is back")),
              1);
    EXPECT_EQ(suite_->get(SharedSettings::error()),
              QStringLiteral("Cannot play Title a: The file is missing"));
    cache_.failing.clear();
    coordinator_->reconcile();
    QCoreApplication::processEvents();
    const qsizetype resolved = cache_.requests.size();

    // Its failure ending asks nothing.
    player(uuidA)->setFailure(std::nullopt);
    settle(PlayerCoordinator::reconcileDelayMilliseconds);
    EXPECT_EQ(cache_.requests.size(), resolved);
    EXPECT_EQ(suite_->get(SharedSettings::error()), std::nullopt);
}

TEST_F(PlayerCoordinatorTest, ReconcileRequestsWithinFiftyMillisecondsCollapseIntoOne)
{
    configure(individual({{uuidA, queue({QStringLiteral("a")})}}));
    start();
    lines_.clear();
    coordinator_->scheduleReconcile();
    settle(10);
    coordinator_->scheduleReconcile();
    settle(10);
    coordinator_->scheduleReconcile();
    settle(49);
    EXPECT_EQ(countContaining(QStringLiteral("Reconciling with")), 0);
    settle(1);
    EXPECT_EQ(countContaining(QStringLiteral("Reconciling with")), 1);
    settle(500);
    EXPECT_EQ(countContaining(QStringLiteral("Reconciling with")), 1);
}

TEST_F(PlayerCoordinatorTest, AStalePassThatEndsAfterANewerOneWritesNothing)
{
    configure(individual({{uuidA, queue({QStringLiteral("old")})}}));
    start();
    cache_.holdNext = true;
    coordinator_->reconcile(); // waits in the cache
    configure(individual({{uuidA, queue({QStringLiteral("new")})}}));
    coordinator_->reconcile();
    EXPECT_EQ(coordinator_->playerModels().value(uuidA)->originalContent().vistrelId, QStringLiteral("new"));

    const int reconciled = countContaining(QStringLiteral("Reconciling with"));
    cache_.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(coordinator_->playerModels().value(uuidA)->originalContent().vistrelId, QStringLiteral("new"));
    EXPECT_EQ(countContaining(QStringLiteral("Dropped update pass")), 1);
    EXPECT_EQ(countContaining(QStringLiteral("Reconciling with")), reconciled);
}

struct HandOffCase {
    const char* name;
    PlayerConfiguration configuration;
    bool aerialCreation;
    QSet<QString> failing;
    // Nothing when the aerial manager must not be called.
    std::optional<QStringList> staged;
    QMap<QString, QString> screenWallpapers;
    QString line;
};

class PlayerCoordinatorHandOffTest : public PlayerCoordinatorTest,
                                     public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(PlayerCoordinatorHandOffTest, DesiredStateReachesTheAerialManagerOneSecondAfterReconciling)
{
    const HandOffCase& test = GetParam();
    suite_->set(SharedSettings::enableAerialCreation(), test.aerialCreation);
    cache_.failing = test.failing;
    configure(test.configuration);
    start();
    lines_.clear();
    coordinator_->scheduleReconcile();
    settle(50);
    settle(999);
    EXPECT_TRUE(aerial_->calls.isEmpty());
    settle(1);

    if (!test.line.isEmpty()) {
        EXPECT_EQ(count(test.line), 1) << test.line.toStdString();
    }
    if (!test.aerialCreation) {
        EXPECT_EQ(count(QStringLiteral("Reconciling system wallpapers/aerials...")), 0);
    }
    if (!test.staged) {
        EXPECT_TRUE(aerial_->calls.isEmpty());
        return;
    }
    ASSERT_EQ(aerial_->calls.size(), 1);
    const FakeAerialManager::Call& call = aerial_->calls[0];
    QStringList staged;
    for (const CustomAerialDefinition& aerial : call.stagedAerials) {
        staged << aerial.vistrelId;
    }
    EXPECT_EQ(staged, *test.staged);
    EXPECT_EQ(call.screenWallpapers, test.screenWallpapers);
    EXPECT_EQ(call.reason, AerialReconcileReason::playerStateChanged);
    EXPECT_TRUE(call.lockScreenEnabled);
    EXPECT_EQ(coordinator_->desiredWallpaperState().stagedAerials, call.stagedAerials);
    EXPECT_EQ(count(QStringLiteral(
                  "Wallpaper reconcile result: assetsChanged=true, selectionChanged=true, repaired=false, "
                  "escalatedSystemSettings=false, paused=false, message=ok")),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerCoordinatorHandOffTest,
    ::testing::Values(
        HandOffCase{
            "AerialCreationOff", mirrored(queue({QStringLiteral("a")})), false, {}, std::nullopt, {}, {}},
        HandOffCase{"PlaybackStopped",
                    mirrored(queue({QStringLiteral("a")}), PlaybackState::stopped),
                    true,
                    {},
                    std::nullopt,
                    {},
                    QStringLiteral("Skipping wallpaper update - playback is stopped")},
        HandOffCase{"EveryScreenDisabled",
                    individual({{uuidA, queue({QStringLiteral("a")}, 0, true)},
                                {uuidB, queue({QStringLiteral("b")}, 0, true)}}),
                    true,
                    {},
                    std::nullopt,
                    {},
                    QStringLiteral("Skipping wallpaper update - no visible playing models")},
        HandOffCase{
            "SameVistrelOnTwoScreensIsStagedOnce",
            individual({{uuidA, queue({QStringLiteral("x")})}, {uuidB, queue({QStringLiteral("x")})}}),
            true,
            {},
            QStringList{QStringLiteral("x")},
            {{upper(uuidA), QStringLiteral("x")}, {upper(uuidB), QStringLiteral("x")}},
            QStringLiteral("Desired wallpaper state: staged=1, selectedDisplays=2")},
        HandOffCase{"MirroredQueueIsStagedWholeAndSorted",
                    mirrored(queue({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")})),
                    true,
                    {},
                    QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                    {{upper(uuidA), QStringLiteral("c")}, {upper(uuidB), QStringLiteral("c")}},
                    QStringLiteral("Desired wallpaper state: staged=3, selectedDisplays=2")},
        HandOffCase{"DisabledQueueIsNotStaged",
                    individual({{uuidA, queue({QStringLiteral("a"), QStringLiteral("q")})},
                                {uuidB, queue({QStringLiteral("b"), QStringLiteral("z")}, 0, true)}}),
                    true,
                    {},
                    QStringList{QStringLiteral("a"), QStringLiteral("q")},
                    {{upper(uuidA), QStringLiteral("a")}},
                    {}},
        HandOffCase{"QueuedItemThatCannotBePreparedIsLeftOut",
                    mirrored(queue({QStringLiteral("a"), QStringLiteral("bad")})),
                    true,
                    {QStringLiteral("bad")},
                    QStringList{QStringLiteral("a")},
                    {{upper(uuidA), QStringLiteral("a")}, {upper(uuidB), QStringLiteral("a")}},
                    QStringLiteral("Failed to resolve staged aerial asset for Title bad: no file for bad")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerCoordinatorTest, QueuedOnlyAerialsCarryTheFirstScreenTheCacheCopyAndTheItemThumbnail)
{
    configure(mirrored(queue({QStringLiteral("c"), QStringLiteral("a")})));
    start();
    settle(1000);
    ASSERT_EQ(aerial_->calls.size(), 1);
    const QList<CustomAerialDefinition>& staged = aerial_->calls[0].stagedAerials;
    ASSERT_EQ(staged.size(), 2);
    const QString firstScreen = upper(coordinator_->playerModels().first()->id());
    EXPECT_EQ(staged[0], (CustomAerialDefinition{
                             QStringLiteral("Title a"), QUrl(QStringLiteral("file:///cache/a.mov")),
                             item(QStringLiteral("a")).thumbnailUrl, QStringLiteral("a"), firstScreen}));
    EXPECT_EQ(staged[1].videoURL, QUrl(QStringLiteral("file:///cache/c.mov")));
}

TEST_F(PlayerCoordinatorTest, LegacyModeNeedsAConnectedDaemon)
{
    configure(mirrored(queue({QStringLiteral("a")})));
    start(25);
    settle(1000);
    EXPECT_EQ(count(QStringLiteral("Legacy Aerial mode but daemon status was not connected, aborting")), 1);
    EXPECT_TRUE(aerial_->calls.isEmpty());
    EXPECT_EQ(coordinator_->desiredWallpaperState().stagedAerials.size(), 1);

    FakeDaemonManager daemon;
    daemon.nextStatus = DaemonStatus::notRegistered;
    daemons_.setDaemonManager(&daemon);
    coordinator_->scheduleWallpaperUpdate(coordinator_->playerModels().values());
    settle(1000);
    EXPECT_EQ(daemon.updates, 1);
    EXPECT_TRUE(aerial_->calls.isEmpty());

    daemon.nextStatus = DaemonStatus::connected;
    coordinator_->scheduleWallpaperUpdate(coordinator_->playerModels().values());
    settle(1000);
    EXPECT_EQ(aerial_->calls.size(), 1);
    daemons_.setDaemonManager(nullptr);
}

TEST_F(PlayerCoordinatorTest, OneRunAtATimeWithLaterRequestsCoalescedIntoOneValidation)
{
    configure(mirrored(queue({QStringLiteral("a")})));
    start();
    aerial_->hold = true;
    settle(1000);
    ASSERT_EQ(aerial_->calls.size(), 1);
    EXPECT_TRUE(coordinator_->isReconcilingWallpaper());

    lines_.clear();
    monitor_->handler();
    monitor_->handler();
    QCoreApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("Scheduling wallpaper validation: reason=fileChanged, staged=1, "
                                   "selectedDisplays=2, inFlight=true")),
              2);
    settle(250);
    EXPECT_EQ(count(QStringLiteral(
                  "Wallpaper validation coalesced while another wallpaper reconciliation is running")),
              1);
    coordinator_->scheduleWallpaperUpdate(coordinator_->playerModels().values());
    settle(1000);
    EXPECT_EQ(count(QStringLiteral(
                  "Wallpaper reconcile coalesced while another wallpaper reconciliation is running")),
              1);
    EXPECT_EQ(aerial_->calls.size(), 1);

    // The last coalesced reason is scheduled once, and its validation runs 250 ms later.
    aerial_->hold = false;
    aerial_->finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("Scheduling wallpaper validation: reason=playerStateChanged, staged=1, "
                                   "selectedDisplays=2, inFlight=false")),
              1);
    settle(249);
    EXPECT_EQ(aerial_->calls.size(), 1);
    settle(1);
    ASSERT_EQ(aerial_->calls.size(), 2);
    EXPECT_EQ(aerial_->calls[1].reason, AerialReconcileReason::playerStateChanged);
    EXPECT_EQ(
        count(QStringLiteral("Wallpaper validation result: assetsChanged=true, selectionChanged=true, "
                             "repaired=false, escalatedSystemSettings=false, paused=false, message=ok")),
        1);
}

TEST_F(PlayerCoordinatorTest, ARunOvertakenByANewerRequestNeverReachesTheAerialManager)
{
    configure(mirrored(queue({QStringLiteral("a"), QStringLiteral("b")})));
    start();
    cache_.holdNext = true;
    settle(1000); // the update waits in the cache for the queued-only "b"
    ASSERT_EQ(cache_.requests.last(), QStringLiteral("b"));
    coordinator_->scheduleWallpaperUpdate(coordinator_->playerModels().values());
    cache_.release();
    QCoreApplication::processEvents();
    EXPECT_TRUE(aerial_->calls.isEmpty());
    EXPECT_EQ(count(QStringLiteral("⚠️ Wallpaper reconcile failed: The operation was cancelled")), 1);
    EXPECT_FALSE(coordinator_->isReconcilingWallpaper());

    settle(1000);
    ASSERT_EQ(aerial_->calls.size(), 1) << "the newer request runs";
    EXPECT_EQ(aerial_->calls[0].stagedAerials.size(), 2);
}

TEST_F(PlayerCoordinatorTest, AFailedRunIsLoggedAndDoesNotBlockTheNext)
{
    configure(mirrored(queue({QStringLiteral("a")})));
    start();
    aerial_->fail = true;
    settle(1000);
    EXPECT_EQ(count(QStringLiteral("⚠️ Wallpaper reconcile failed: staging refused")), 1);
    coordinator_->scheduleWallpaperUpdate(coordinator_->playerModels().values());
    settle(1000);
    EXPECT_EQ(aerial_->calls.size(), 2);
    EXPECT_EQ(countContaining(QStringLiteral("coalesced")), 0);
}

TEST_F(PlayerCoordinatorTest, FileChangesWithNothingToSendOnlyLogTheSchedulingLine)
{
    configure(mirrored(queue({QStringLiteral("a")}), PlaybackState::stopped));
    start();
    settle(1000);
    lines_.clear();
    monitor_->handler();
    QCoreApplication::processEvents();
    settle(250);
    EXPECT_EQ(count(QStringLiteral("Scheduling wallpaper validation: reason=fileChanged, staged=0, "
                                   "selectedDisplays=0, inFlight=false")),
              1);
    EXPECT_TRUE(aerial_->calls.isEmpty());
}

TEST_F(PlayerCoordinatorTest, ObserversDebounceChangesAndTheDisabledFlagTakesTheFastPath)
{
    configure(individual({{uuidA, queue({QStringLiteral("a")})}, {uuidB, queue({QStringLiteral("b")})}}));
    start();
    lines_.clear();

    // A change that also changes the arrangement: one line, the later text, then one reconciliation.
    configure(
        individual({{uuidA, queue({QStringLiteral("c")})}, {uuidB, queue({QStringLiteral("b")}, 0, true)}}));
    EXPECT_TRUE(coordinator_->playerModels().value(uuidB)->isIndividuallyDisabled());
    EXPECT_EQ(count(QStringLiteral("🚫 Fast-path: updating isDisabled=true for screen ") + upper(uuidB)), 1);
    settle(99);
    EXPECT_EQ(countContaining(QStringLiteral("🔄 Arrangement changed")) +
                  countContaining(QStringLiteral("⚙️ Config changed")),
              0);
    settle(1);
    EXPECT_EQ(count(QStringLiteral("🔄 Arrangement changed: 2 items")), 1);
    EXPECT_EQ(countContaining(QStringLiteral("⚙️ Config changed")), 0);
    settle(50);
    EXPECT_EQ(countContaining(QStringLiteral("Reconciling with")), 1);

    // Mirrored mode ignores per-display flags left in the configuration.
    lines_.clear();
    PlayerConfiguration both = mirrored(queue({QStringLiteral("m")}));
    both.individual = {{uuidA, queue({QStringLiteral("a")}, 0, true)}};
    configure(both);
    EXPECT_EQ(countContaining(QStringLiteral("Fast-path")), 0);

    // Two screen notices 50 ms apart: one line, 100 ms after the second.
    lines_.clear();
    emit screens_.screenParametersChanged();
    settle(50);
    emit screens_.screenParametersChanged();
    settle(99);
    EXPECT_EQ(count(QStringLiteral("🖥️ Screen parameters changed")), 0);
    settle(1);
    EXPECT_EQ(count(QStringLiteral("🖥️ Screen parameters changed")), 1);
}

TEST_F(PlayerCoordinatorTest, SwitchingAerialCreationSnapshotsPlayersOrSchedulesAnUpdate)
{
    configure(individual({{uuidA, queue({QStringLiteral("a")})}, {uuidB, queue({QStringLiteral("b")})}}));
    start();
    settle(1000);
    ASSERT_EQ(aerial_->calls.size(), 1);
    lines_.clear();

    suite_->set(SharedSettings::enableAerialCreation(), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("Aerial creation setting changed: true -> false")), 1);
    EXPECT_EQ(
        count(QStringLiteral("Aerial creation turned off - triggering snapshot capture on all players")), 1);
    EXPECT_EQ(count(QStringLiteral("Triggering snapshot capture on all 2 players")), 1);
    EXPECT_EQ(playerLog_.filter(QStringLiteral("Triggering manual snapshot capture on PlayerView")).size(),
              2);
    EXPECT_EQ(std::count_if(playerLog_.begin(), playerLog_.end(),
                            [](const QString& line) { return line.startsWith(QStringLiteral("snapshot ")); }),
              2);

    suite_->set(SharedSettings::enableAerialCreation(), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("Aerial creation setting changed: false -> true")), 1);
    EXPECT_EQ(count(QStringLiteral("Aerial creation turned on - scheduling wallpaper update")), 1);
    settle(1000);
    EXPECT_EQ(aerial_->calls.size(), 2);
}
