#include "AppLogger.h"
#include "EventWait.h"
#include "FileSizeLimit.h"
#include "ManualClock.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlayerTestSupport.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"

#include <QSignalSpy>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <gmock/gmock.h>

using namespace PlayerTestSupport;

namespace {

struct CommandCase {
    const char* name;
    PlayerConfiguration initial;
    QList<ScreenInfo> screens;
    std::function<void(PlayerManager&)> act;
    // What the command does to the initial configuration; none when it must store nothing.
    std::function<void(PlayerConfiguration&)> change;
    QStringList logs;
};

class PlayerManagerTest : public TemporaryFolderTest {
protected:
    PlayerManagerTest()
    {
        Preferences::setProblemHandler([](const QString& message) { AppLogger::warning(message); });
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
    }
    ~PlayerManagerTest() override
    {
        manager_.reset();
        AppLogger::setSink({});
        Preferences::setProblemHandler({});
    }

    // A fresh suite in its own folder, the given screens and configuration, and a manager over them.
    PlayerManager& start(const std::optional<PlayerConfiguration>& stored, const QList<ScreenInfo>& screens)
    {
        manager_.reset();
        environment_.set("XDG_CONFIG_HOME",
                         QFile::encodeName(makeFolder(QStringLiteral("config-%1").arg(++runs_))));
        suite_ = std::make_unique<Preferences>(SharedSettings::suiteName());
        SharedSettings::registerDefaults(*suite_);
        if (stored) {
            suite_->set(SharedSettings::playerConfiguration(), *stored);
        }
        screens_.setScreens(screens);
        screens_.setMainScreen(std::nullopt);
        manager_ = std::make_unique<PlayerManager>(*suite_, screens_, clock_);
        clock_.advance(1000); // nothing of the set-up is left pending
        lines_.clear();
        return *manager_;
    }

    PlayerConfiguration stored() const { return suite_->get(SharedSettings::playerConfiguration()); }
    qint64 revision() const { return suite_->revision(QStringLiteral("playerConfiguration")); }
    // Lets the manager's key observer deliver what the suite announced.
    static void settle() { QCoreApplication::processEvents(); }

    // Whether `expected` occur in this order among the logged lines.
    ::testing::AssertionResult logged(const QStringList& expected) const
    {
        qsizetype at = 0;
        for (const QString& text : expected) {
            while (at < lines_.size() && !lines_[at].contains(text)) {
                ++at;
            }
            if (at == lines_.size()) {
                return ::testing::AssertionFailure() << "missing \"" << text.toStdString() << "\" in\n"
                                                     << lines_.join('\n').toStdString();
            }
            ++at;
        }
        return ::testing::AssertionSuccess();
    }

    static PlayerConfiguration individual(QMap<QUuid, PlayerQueue> queues,
                                          PlaybackState state = PlaybackState::stopped)
    {
        PlayerConfiguration configuration;
        configuration.mode = DisplayMode::individual;
        configuration.playbackState = state;
        configuration.individual = std::move(queues);
        return configuration;
    }

    static PlayerConfiguration mirrored(PlayerQueue queue, QMap<QUuid, PlayerQueue> queues = {},
                                        PlaybackState state = PlaybackState::stopped)
    {
        PlayerConfiguration configuration;
        configuration.playbackState = state;
        configuration.mirrored = std::move(queue);
        configuration.individual = std::move(queues);
        return configuration;
    }

    // Runs each command on a fresh suite and checks the stored and published configuration and the log.
    void run(const std::vector<CommandCase>& cases)
    {
        for (const CommandCase& c : cases) {
            SCOPED_TRACE(c.name);
            PlayerManager& manager = start(c.initial, c.screens);
            const qint64 before = revision();
            c.act(manager);
            settle();
            PlayerConfiguration expected = c.initial;
            if (c.change) {
                c.change(expected);
                EXPECT_GT(revision(), before);
            } else {
                EXPECT_EQ(revision(), before);
            }
            EXPECT_EQ(stored(), expected);
            EXPECT_EQ(manager.configuration(), expected);
            EXPECT_TRUE(logged(c.logs));
        }
    }

    ManualScreenProvider screens_;
    ManualClock clock_;
    std::unique_ptr<Preferences> suite_;
    std::unique_ptr<PlayerManager> manager_;
    QStringList lines_;
    int runs_ = 0;
};

TEST_F(PlayerManagerTest, AChoiceThatCannotBeWrittenThrowsNothingChangesNothingAndIsAnnouncedOnce)
{
    struct Case {
        const char* name;
        PlayerConfiguration initial;
        std::function<void(PlayerManager&)> act;
    };
    const std::vector<Case> cases = {
        {"shuffle for all", mirrored(queue({"a", "b"})), [](PlayerManager& m) { m.setShuffledForAll(true); }},
        {"one display's shuffle", individual({{uuidA, queue({"a", "b"})}}),
         [](PlayerManager& m) { m.setShuffled(true, uuidA); }},
        {"the selection's playback mode", mirrored(queue({"a"})),
         [](PlayerManager& m) { m.setPlaybackModeForSelection(PlaybackMode::duration(300)); }},
        {"one display's playback mode", individual({{uuidA, queue({"a"})}}),
         [](PlayerManager& m) { m.setPlaybackMode(PlaybackMode::duration(300), uuidA); }},
        {"the display mode", individual({{uuidA, queue({"a"})}, {uuidB, queue({"b"})}}),
         [](PlayerManager& m) {
             m.selectPlayer(uuidB);
             m.setDisplayMode(DisplayMode::mirrored);
         }},
        {"play and stop", mirrored(queue({"a"}), {}, PlaybackState::playing),
         [](PlayerManager& m) { m.toggleGlobalPlayback(); }},
        {"a display off", individual({{uuidA, queue({"a"})}, {uuidB, queue({"b"})}}, PlaybackState::playing),
         [](PlayerManager& m) { m.togglePlayerDisabled(uuidB); }},
        {"play an item", mirrored(queue({"a"})), [](PlayerManager& m) { m.play(item("p")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerManager& manager = start(c.initial, {screenA, screenB});
        QSignalSpy announced(&manager, &PlayerManager::storeFailed);
        {
            const FileSizeLimit full(0);
            EXPECT_NO_THROW(c.act(manager));
        }
        settle();
        EXPECT_EQ(stored(), c.initial);
        EXPECT_EQ(manager.configuration(), c.initial) << "memory stays what is stored";
        ASSERT_EQ(announced.size(), 1);
        EXPECT_TRUE(
            announced.first().first().toString().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << announced.first().first().toString().toStdString();
        EXPECT_TRUE(logged({QStringLiteral("PlayerManager: failed to store the player configuration")}));
    }
}

TEST_F(PlayerManagerTest, Commands)
{
    const PlaylistItem x = item("x");
    const std::vector<CommandCase> cases = {
        // setDisplayMode
        {"per-display to mirrored carries the selected display's queue",
         individual({{uuidA, queue({"a"})}, {uuidB, queue({"b", "c"}, 1)}}),
         {screenA, screenB},
         [](PlayerManager& m) {
             m.selectPlayer(uuidB);
             m.setDisplayMode(DisplayMode::mirrored);
             EXPECT_EQ(m.lastSelectedPlayerID(), uuidB);
         },
         [](PlayerConfiguration& c) {
             c.mode = DisplayMode::mirrored;
             c.mirrored = queue({"b", "c"}, 1);
         },
         {}},
        {"per-display to mirrored with nothing selected keeps the mirrored queue",
         [] {
             auto c = individual({{uuidA, queue({"a"})}});
             c.mirrored = queue({"m"});
             return c;
         }(),
         {},
         [](PlayerManager& m) { m.setDisplayMode(DisplayMode::mirrored); },
         [](PlayerConfiguration& c) { c.mode = DisplayMode::mirrored; },
         {}},
        {"mirrored to per-display with an empty mirrored queue carries nothing",
         mirrored(queue({}), {{uuidA, queue({"a"})}}),
         {screenA},
         [](PlayerManager& m) { m.setDisplayMode(DisplayMode::individual); },
         [](PlayerConfiguration& c) { c.mode = DisplayMode::individual; },
         {}},
        {"back to per-display gives the remembered display the mirrored queue",
         individual({{uuidA, queue({"a"})}, {uuidB, queue({"b"})}}),
         {screenA, screenB},
         [](PlayerManager& m) {
             m.selectPlayer(uuidB);
             m.setDisplayMode(DisplayMode::mirrored);
             m.play(item("p"));
             m.setDisplayMode(DisplayMode::individual);
         },
         [](PlayerConfiguration& c) {
             c.playbackState = PlaybackState::playing;
             c.mirrored = queue({"p"});
             c.individual[uuidB] = queue({"p"});
         },
         {}},
        {"back to per-display with a remembered display that is gone still carries",
         individual({{uuidA, queue({"a"})}, {uuidB, queue({"b"})}}),
         {screenA, screenB},
         [this](PlayerManager& m) {
             m.selectPlayer(uuidB);
             m.setDisplayMode(DisplayMode::mirrored);
             screens_.setScreens({screenA});
             clock_.advance(200);
             m.setDisplayMode(DisplayMode::individual);
         },
         [](PlayerConfiguration& c) { c.mirrored = queue({"b"}); },
         {}},
        {"mirrored to per-display with nothing remembered and no queues gives each display the queue",
         mirrored(queue({"m"})),
         {screenA},
         [](PlayerManager& m) { m.setDisplayMode(DisplayMode::individual); },
         [](PlayerConfiguration& c) {
             c.mode = DisplayMode::individual;
             c.individual[uuidA] = queue({"m"});
         },
         {}},
        {"mirrored to per-display with no screens carries nothing",
         mirrored(queue({"m"})),
         {},
         [](PlayerManager& m) { m.setDisplayMode(DisplayMode::individual); },
         [](PlayerConfiguration& c) { c.mode = DisplayMode::individual; },
         {}},
        {"the mode already in force stores nothing",
         mirrored(queue({"m"})),
         {screenA},
         [](PlayerManager& m) { m.setDisplayMode(DisplayMode::mirrored); },
         nullptr,
         {}},
        // play
        {"play on a display replaces only its queue and plays, even disabled",
         individual({{uuidA, queue({"a"}, 0, true)}, {uuidB, queue({"b"}, 0, true)}}),
         {screenA, screenB},
         [x](PlayerManager& m) { m.play(x, uuidA); },
         [](PlayerConfiguration& c) {
             c.playbackState = PlaybackState::playing;
             c.individual[uuidA] = queue({"x"});
         },
         {"Playing Title x on player 11111111-2222-3333-4444-555555555555", "Saving player configuration: "}},
        {"play in mirrored mode replaces the mirrored queue",
         mirrored(queue({"m", "n"}, 1), {{uuidA, queue({"a"})}}),
         {screenA},
         [x](PlayerManager& m) { m.play(x, uuidB); },
         [](PlayerConfiguration& c) {
             c.playbackState = PlaybackState::playing;
             c.mirrored = queue({"x"});
         },
         {"Playing Title x on player AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"}},
        {"play without id or selection targets the first player",
         individual({}),
         {screenA, screenB},
         [x](PlayerManager& m) {
             m.setSelectedPlayerID(std::nullopt);
             m.play(x);
         },
         [](PlayerConfiguration& c) {
             c.playbackState = PlaybackState::playing;
             c.individual[uuidA] = queue({"x"});
         },
         {}},
        {"play with no player at all stores nothing",
         individual({}),
         {},
         [x](PlayerManager& m) { m.play(x); },
         nullptr,
         {"No available player found for playback."}},
        // removeItem
        {"remove takes every occurrence from every queue",
         mirrored(queue({"x", "a", "x"}, 0), {{uuidA, queue({"x"}, 0, true)}}, PlaybackState::playing),
         {screenA},
         [](PlayerManager& m) { m.removeItem("x"); },
         [](PlayerConfiguration& c) {
             c.mirrored = queue({"a"});
             c.individual[uuidA] = queue({}, 0, true);
         },
         {"Removing item x", "Saving player configuration: ", "Removed item x"}},
        {"removing the last current item clamps the index",
         mirrored(queue({"a", "b", "c"}, 2), {}, PlaybackState::playing),
         {screenA},
         [](PlayerManager& m) { m.removeItem("c"); },
         [](PlayerConfiguration& c) {
             c.mirrored = queue({"a", "b"}, 1);
         },
         {}},
        {"removing an item before the current one keeps the index, so the next item is current",
         mirrored(queue({"a", "b", "c"}, 1), {}, PlaybackState::playing),
         {screenA},
         [](PlayerManager& m) { m.removeItem("a"); },
         [](PlayerConfiguration& c) {
             c.mirrored = queue({"b", "c"}, 1);
         },
         {}},
        {"removing the current item makes the next one current",
         mirrored(queue({"a", "b", "c"}, 1), {}, PlaybackState::playing),
         {screenA},
         [](PlayerManager& m) { m.removeItem("b"); },
         [](PlayerConfiguration& c) {
             c.mirrored = queue({"a", "c"}, 1);
         },
         {}},
        {"removing the only item anywhere stops playback",
         individual({{uuidA, queue({"x"})}}, PlaybackState::playing),
         {screenA},
         [](PlayerManager& m) { m.removeItem("x"); },
         [](PlayerConfiguration& c) {
             c.playbackState = PlaybackState::stopped;
             c.individual[uuidA] = queue({});
         },
         {}},
        {"another queue, even disabled, keeps playback going",
         individual({{uuidA, queue({"x"})}, {uuidB, queue({"b"}, 0, true)}}, PlaybackState::playing),
         {screenA, screenB},
         [](PlayerManager& m) { m.removeItem("x"); },
         [](PlayerConfiguration& c) { c.individual[uuidA] = queue({}); },
         {}},
        {"removing an item nobody uses stores nothing",
         mirrored(queue({"a"})),
         {screenA},
         [](PlayerManager& m) { m.removeItem("z"); },
         nullptr,
         {"Removing item z", "No players were using item: z"}},
        // togglePlayerDisabled
        {"disabling the last enabled display stops playback",
         individual({{uuidA, queue({"a"}, 0, true)}, {uuidB, queue({"b"})}}, PlaybackState::playing),
         {screenA, screenB},
         [](PlayerManager& m) { m.togglePlayerDisabled(uuidB); },
         [](PlayerConfiguration& c) {
             c.individual[uuidB].isDisabled = true;
             c.playbackState = PlaybackState::stopped;
         },
         {"All displays disabled — stopping playback", "Saving player configuration: "}},
        {"enabling a display again does not start playback",
         individual({{uuidA, queue({"a"}, 0, true)}, {uuidB, queue({"b"}, 0, true)}}),
         {screenA, screenB},
         [](PlayerManager& m) { m.togglePlayerDisabled(uuidA); },
         [](PlayerConfiguration& c) { c.individual[uuidA].isDisabled = false; },
         {}},
        {"disabling a display without a queue makes an empty disabled one",
         individual({{uuidA, queue({"a"})}}, PlaybackState::playing),
         {screenA, screenB},
         [](PlayerManager& m) { m.togglePlayerDisabled(uuidB); },
         [](PlayerConfiguration& c) { c.individual[uuidB] = queue({}, 0, true); },
         {}},
        {"toggling a display in mirrored mode does nothing",
         mirrored(queue({"a"})),
         {screenA},
         [](PlayerManager& m) { m.togglePlayerDisabled(uuidA); },
         nullptr,
         {}},
        // toggleGlobalPlayback
        {"resuming with the only display disabled enables it",
         individual({{uuidA, queue({"a"}, 0, true)}}),
         {screenA},
         [](PlayerManager& m) { m.toggleGlobalPlayback(); },
         [](PlayerConfiguration& c) {
             c.individual[uuidA].isDisabled = false;
             c.playbackState = PlaybackState::playing;
         },
         {"Re-enabled display 11111111-2222-3333-4444-555555555555 to allow playback",
          "Saving player configuration: ", "Resumed all players"}},
        {"resuming with all disabled enables the main screen's display",
         individual({{uuidA, queue({"a"}, 0, true)}, {uuidB, queue({"b"}, 0, true)}}),
         {screenA, screenB},
         [this](PlayerManager& m) {
             screens_.setMainScreen(screenB.name);
             m.toggleGlobalPlayback();
         },
         [](PlayerConfiguration& c) {
             c.individual[uuidB].isDisabled = false;
             c.playbackState = PlaybackState::playing;
         },
         {"Re-enabled display AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE to allow playback"}},
        {"without a main screen the first display is enabled",
         individual({{uuidA, queue({"a"}, 0, true)}, {uuidB, queue({"b"}, 0, true)}}),
         {screenB, screenA},
         [](PlayerManager& m) { m.toggleGlobalPlayback(); },
         [](PlayerConfiguration& c) {
             c.individual[uuidB].isDisabled = false;
             c.playbackState = PlaybackState::playing;
         },
         {}},
        {"resuming with one display enabled changes no flag",
         individual({{uuidA, queue({"a"}, 0, true)}, {uuidB, queue({"b"})}}),
         {screenA, screenB},
         [](PlayerManager& m) { m.toggleGlobalPlayback(); },
         [](PlayerConfiguration& c) { c.playbackState = PlaybackState::playing; },
         {"Resumed all players"}},
        {"resuming in mirrored mode changes no flag",
         mirrored(queue({"m"}), {{uuidA, queue({"a"}, 0, true)}}),
         {screenA},
         [](PlayerManager& m) { m.toggleGlobalPlayback(); },
         [](PlayerConfiguration& c) { c.playbackState = PlaybackState::playing; },
         {}},
        {"stopping",
         mirrored(queue({"m"}), {}, PlaybackState::playing),
         {screenA},
         [](PlayerManager& m) { m.toggleGlobalPlayback(); },
         [](PlayerConfiguration& c) { c.playbackState = PlaybackState::stopped; },
         {"Saving player configuration: ", "Stopped all players"}},
        // queue options
        {"playback mode for the selected display only",
         individual({{uuidA, queue({"a"})}, {uuidB, queue({"b"})}}),
         {screenA, screenB},
         [](PlayerManager& m) {
             m.selectPlayer(uuidB);
             m.setPlaybackModeForSelection(PlaybackMode::duration(60));
         },
         [](PlayerConfiguration& c) { c.individual[uuidB].playbackMode = PlaybackMode::duration(60); },
         {}},
        {"playback mode for the selection in mirrored mode is the mirrored queue's",
         mirrored(queue({"m"}), {{uuidA, queue({"a"})}}),
         {screenA},
         [](PlayerManager& m) { m.setPlaybackModeForSelection(PlaybackMode::loops(3)); },
         [](PlayerConfiguration& c) { c.mirrored.playbackMode = PlaybackMode::loops(3); },
         {}},
        {"playback mode for a display, even in mirrored mode",
         mirrored(queue({"m"}), {{uuidA, queue({"a"})}}),
         {screenA},
         [](PlayerManager& m) { m.setPlaybackMode(PlaybackMode::loops(2), uuidA); },
         [](PlayerConfiguration& c) { c.individual[uuidA].playbackMode = PlaybackMode::loops(2); },
         {}},
        {"playback mode for a display without a queue writes the configuration unchanged",
         individual({{uuidA, queue({"a"})}}),
         {screenA},
         [](PlayerManager& m) { m.setPlaybackMode(PlaybackMode::loops(2), uuidB); },
         [](PlayerConfiguration&) {},
         {}},
        {"shuffle off without a playlist only clears the flag",
         [] {
             auto c = individual({{uuidA, queue({"c", "a", "b"}, 2)}});
             c.individual[uuidA].isShuffled = true;
             return c;
         }(),
         {screenA},
         [](PlayerManager& m) { m.setShuffled(false, uuidA); },
         [](PlayerConfiguration& c) { c.individual[uuidA].isShuffled = false; },
         {}},
    };
    run(cases);
}

TEST_F(PlayerManagerTest, ShuffleKeepsTheCurrentItemCurrent)
{
    Playlist playlist(QStringLiteral("List"), {item("a"), item("b"), item("c"), item("d")});
    PlayerQueue fromPlaylist = queue({"d", "b", "a", "c"}, 1);
    fromPlaylist.sourcePlaylistId = playlist.id;
    fromPlaylist.isShuffled = true;
    PlayerQueue gone = fromPlaylist;
    gone.sourcePlaylistId = QUuid::createUuid();
    PlayerManager& manager = start(individual({{uuidA, fromPlaylist}, {uuidB, gone}}), {screenA, screenB});
    suite_->set(SharedSettings::playlists(), PlaylistsStore{{playlist}});

    // Off: the playlist's order comes back, "b" stays current; a deleted playlist leaves the order.
    manager.setShuffledForAll(false);
    settle();
    EXPECT_EQ(stored().individual[uuidA], [&] {
        PlayerQueue q = queue({"a", "b", "c", "d"}, 1);
        q.sourcePlaylistId = playlist.id;
        return q;
    }());
    EXPECT_EQ(stored().individual[uuidB].items, gone.items);
    EXPECT_FALSE(stored().individual[uuidB].isShuffled);

    // On, again and again: a new order each time, with the current item still current.
    for (int round = 0; round < 5; ++round) {
        manager.setShuffledForAll(true);
        settle();
        for (const QUuid& display : {uuidA, uuidB}) {
            const PlayerQueue shuffled = stored().individual.value(display);
            EXPECT_TRUE(shuffled.isShuffled);
            EXPECT_EQ(shuffled.currentItem(), item("b"));
            EXPECT_EQ(shuffled.items.size(), 4);
        }
    }

    // An item no longer in the playlist, or no current item: the index becomes 0.
    PlayerQueue stale = queue({"z", "a"}, 0);
    stale.sourcePlaylistId = playlist.id;
    PlayerQueue outside = queue({"a", "b"}, 7);
    start(individual({{uuidA, stale}, {uuidB, outside}}), {screenA});
    suite_->set(SharedSettings::playlists(), PlaylistsStore{{playlist}});
    manager_->setShuffled(false, uuidA);
    manager_->setShuffled(true, uuidB);
    settle();
    EXPECT_EQ(stored().individual[uuidA].items, playlist.items);
    EXPECT_EQ(stored().individual[uuidA].index, 0);
    EXPECT_EQ(stored().individual[uuidB].index, 0);
}

TEST_F(PlayerManagerTest, CreationWithNothingStored)
{
    PlayerManager& manager = start(std::nullopt, {screenB, screenA});
    EXPECT_EQ(manager.configuration(), PlayerConfiguration());
    ASSERT_TRUE(manager.current().isMirrored());
    EXPECT_EQ(manager.current().mirroredItem()->state.currentItem, std::nullopt);
    EXPECT_EQ(manager.selectedPlayerID(), uuidB);
    EXPECT_TRUE(manager.currentlyPlaying().isEmpty());
    EXPECT_EQ(revision(), 0);
}

TEST_F(PlayerManagerTest, OwnWritesComeBackThroughTheKeyObserver)
{
    PlayerManager& manager = start(mirrored(queue({"a"})), {screenA});
    int assignments = 0;
    QObject::connect(&manager, &PlayerManager::configurationChanged, [&] { ++assignments; });
    manager.play(item("x"));
    EXPECT_EQ(assignments, 1);
    EXPECT_TRUE(logged({"Player configuration changed",
                        "PlayerManager: About to update configuration from playing to playing"}));
    settle();
    EXPECT_EQ(assignments, 2);
    EXPECT_TRUE(logged(
        {"PlayerManager: @Published configuration updated from playing to playing", "Update triggered"}));
    EXPECT_EQ(manager.currentlyPlaying(), QSet<QString>{"x"});
}

TEST_F(PlayerManagerTest, QueueOptionsOnlyStoreAndWaitForTheValueToComeBack)
{
    PlayerManager& manager = start(mirrored(queue({"a"})), {screenA});
    manager.setPlaybackModeForSelection(PlaybackMode::duration(30));
    EXPECT_EQ(manager.configuration().mirrored.playbackMode, PlaybackMode::loops(1));
    EXPECT_EQ(stored().mirrored.playbackMode, PlaybackMode::duration(30));
    settle();
    EXPECT_EQ(manager.configuration().mirrored.playbackMode, PlaybackMode::duration(30));
}

TEST_F(PlayerManagerTest, AChangeByTheOtherProgramArrives)
{
    PlayerManager& manager = start(mirrored(queue({"a", "b"})), {screenA});
    Preferences other(SharedSettings::suiteName());
    other.update(SharedSettings::playerConfiguration(),
                 [](PlayerConfiguration& c) { c.mirrored.advance(true); });
    EXPECT_TRUE(processEventsUntil([&] { return manager.currentlyPlaying() == QSet<QString>{"b"}; }));
    EXPECT_EQ(manager.configuration().mirrored.index, 1);
}

TEST_F(PlayerManagerTest, AValueThatCannotBeStoredIsRefusedAndNothingChanges)
{
    const PlayerConfiguration initial = mirrored(queue({"a"}), {{uuidA, queue({"b"})}});
    PlayerManager& manager = start(initial, {screenA});
    PlaylistItem endless = item("e");
    endless.duration = std::nan("");
    manager.play(endless);
    manager.setPlaybackMode(PlaybackMode::duration(INFINITY), uuidA);
    manager.setPlaybackModeForSelection(PlaybackMode::duration(INFINITY));
    settle();
    EXPECT_EQ(revision(), 1);
    EXPECT_EQ(manager.configuration(), initial);
    EXPECT_EQ(stored(), initial);
    EXPECT_TRUE(
        logged({"Refused a player configuration that cannot be stored: mirrored.items[0].duration is not a "
                "finite number",
                "Refused to store playerConfiguration", "Refused to store playerConfiguration"}));
}

TEST_F(PlayerManagerTest, ScreenChangesAreDebounced)
{
    PlayerManager& manager = start(individual({}), {screenA});
    for (int i = 0; i < 3; ++i) {
        screens_.setScreens(i % 2 ? QList<ScreenInfo>{screenA} : QList<ScreenInfo>{screenA, screenB});
        clock_.advance(100);
    }
    EXPECT_EQ(lines_.filter("Screen configuration changed").size(), 0);
    EXPECT_EQ(manager.current().items(screens_).size(), 1);
    clock_.advance(99);
    EXPECT_EQ(lines_.filter("Screen configuration changed").size(), 0);
    clock_.advance(1);
    EXPECT_EQ(lines_.filter("Screen configuration changed").size(), 1);
    EXPECT_EQ(lines_.filter("Update triggered").size(), 1);
    EXPECT_EQ(manager.current().items(screens_).size(), 2);
}

TEST_F(PlayerManagerTest, SelectionFollowsDisplaysThatLeaveAndComeBack)
{
    PlayerManager& manager = start(individual({{uuidB, queue({"b"})}}), {screenA, screenB});
    manager.selectPlayer(uuidB);
    EXPECT_EQ(manager.selectedPlayerID(), uuidB);

    screens_.setScreens({screenA});
    clock_.advance(200);
    EXPECT_EQ(manager.selectedPlayerID(), uuidA);
    EXPECT_TRUE(
        logged({"UpdateSelection: mode=individual, currentSelection=AAAAAAAA, newItemIDs=[\"11111111\"]",
                "No valid last selection, picking first: 11111111"}));
    // The gone display keeps its queue.
    EXPECT_TRUE(manager.configuration().individual.contains(uuidB));

    lines_.clear();
    screens_.setScreens({screenA, screenB});
    clock_.advance(200);
    EXPECT_EQ(manager.selectedPlayerID(), uuidB);
    EXPECT_TRUE(
        logged({"Creating new player for screen HDMI-1",
                "PlayerArrangement changed, updating to individual([PlayerItem(id: 11111111",
                "newItemIDs=[\"11111111\", \"AAAAAAAA\"]", "Restoring individual selection: AAAAAAAA"}));
}

TEST_F(PlayerManagerTest, AnUnchangedArrangementIsNotRepublished)
{
    PlayerManager& manager = start(mirrored(queue({"a"})), {screenA, screenB});
    const QUuid id = manager.current().mirroredItem()->id;
    int arrangements = 0;
    int playing = 0;
    QObject::connect(&manager, &PlayerManager::currentChanged, [&] { ++arrangements; });
    QObject::connect(&manager, &PlayerManager::currentlyPlayingChanged, [&] { ++playing; });
    manager.update();
    EXPECT_EQ(manager.current().mirroredItem()->id, id);
    EXPECT_EQ(arrangements, 0);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(lines_.filter("PlayerArrangement changed").size(), 0);

    // No screen with a UUID: nothing plays and nothing is selected, whatever the queue holds.
    screens_.setScreens({ScreenInfo{QStringLiteral("VGA-1"), QRect(), std::nullopt}});
    manager.setDisplayMode(DisplayMode::individual);
    manager.setDisplayMode(DisplayMode::mirrored);
    EXPECT_TRUE(manager.currentlyPlaying().isEmpty());
    EXPECT_EQ(manager.selectedPlayerID(), std::nullopt);
}

TEST_F(PlayerManagerTest, LeavingMirroredModeKeepsEveryDisplayPlaying)
{
    struct Case {
        const char* name;
        PlayerConfiguration initial;
        std::function<void(PlayerManager&)> act;
        DisplayMode mode;
        // The vistrel id each display shows afterwards, empty for nothing, and the displays left off.
        QMap<QUuid, QString> shows;
        QSet<QUuid> off;
    };
    const auto leave = [](PlayerManager& m) { m.setDisplayMode(DisplayMode::individual); };
    const std::vector<Case> cases = {
        {"one item playing on two displays",
         mirrored(queue({"m"}), {}, PlaybackState::playing),
         leave,
         DisplayMode::individual,
         {{uuidA, "m"}, {uuidB, "m"}},
         {}},
        {"paused on the second item",
         mirrored(queue({"m", "n"}, 1)),
         leave,
         DisplayMode::individual,
         {{uuidA, "n"}, {uuidB, "n"}},
         {}},
        {"a display with a queue of its own keeps it, the first takes the mirrored one",
         mirrored(queue({"m"}), {{uuidA, queue({"a"})}, {uuidB, queue({"b"})}}, PlaybackState::playing),
         leave,
         DisplayMode::individual,
         {{uuidA, "m"}, {uuidB, "b"}},
         {}},
        {"a display switched off stays off",
         mirrored(queue({"m"}), {{uuidA, queue({"a"})}, {uuidB, queue({}, 0, true)}}, PlaybackState::playing),
         leave,
         DisplayMode::individual,
         {{uuidA, "m"}, {uuidB, "m"}},
         {uuidB}},
        {"an empty mirrored queue leaves the displays empty",
         mirrored(queue({}), {}, PlaybackState::playing),
         leave,
         DisplayMode::individual,
         {{uuidA, ""}, {uuidB, ""}},
         {}},
        {"mirrored again",
         mirrored(queue({"m"}), {}, PlaybackState::playing),
         [](PlayerManager& m) {
             m.setDisplayMode(DisplayMode::individual);
             m.setDisplayMode(DisplayMode::mirrored);
         },
         DisplayMode::mirrored,
         {{uuidA, "m"}, {uuidB, "m"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerManager& manager = start(c.initial, {screenA, screenB});
        c.act(manager);
        settle();
        EXPECT_EQ(stored(), manager.configuration());
        EXPECT_EQ(manager.configuration().mode, c.mode);
        EXPECT_EQ(manager.configuration().playbackState, c.initial.playbackState);
        QMap<QUuid, QString> shows;
        for (const PlayerItem& player : manager.current().items(screens_)) {
            shows.insert(player.id,
                         player.state.currentItem ? player.state.currentItem->vistrelId : QString());
        }
        EXPECT_EQ(shows, c.shows);
        if (c.mode == DisplayMode::individual) {
            QSet<QUuid> off;
            for (auto queue = manager.configuration().individual.cbegin();
                 queue != manager.configuration().individual.cend(); ++queue) {
                if (queue->isDisabled) {
                    off.insert(queue.key());
                }
            }
            EXPECT_EQ(off, c.off);
        }
    }
}

TEST_F(PlayerManagerTest, SelectPlayerRemembersOnlyPerDisplaySelections)
{
    PlayerManager& manager = start(mirrored(queue({"a"})), {screenA, screenB});
    manager.selectPlayer(uuidB);
    EXPECT_EQ(manager.selectedPlayerID(), uuidB);
    EXPECT_EQ(manager.lastSelectedPlayerID(), std::nullopt);
    manager.selectPlayer(manager.current().mirroredItem()->id);
    manager.selectPlayer(std::nullopt);
    EXPECT_EQ(manager.selectedPlayerID(), uuidB);
}

} // namespace
