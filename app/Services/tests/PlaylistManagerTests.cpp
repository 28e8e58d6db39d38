#include "AnalyticsRecordingTest.h"
#include "AppLogger.h"
#include "EventWait.h"
#include "FileSizeLimit.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "PreferencesError.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const QUuid displayA = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
const QUuid displayB = QUuid::fromString(QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));
const QUuid displayC = QUuid::fromString(QStringLiteral("CCCCCCCC-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));

PlaylistItem item(const QString& id)
{
    PlaylistItem result;
    result.vistrelId = id;
    result.title = QStringLiteral("Title ") + id;
    result.url = QUrl::fromLocalFile(QStringLiteral("/library/%1.mov").arg(id));
    result.thumbnailUrl = QUrl::fromLocalFile(QStringLiteral("/library/%1.heic").arg(id));
    result.appVersion = QStringLiteral("3");
    return result;
}

QList<PlaylistItem> items(const QStringList& ids)
{
    QList<PlaylistItem> result;
    for (const QString& id : ids) {
        result << item(id);
    }
    return result;
}

QStringList ids(const QList<PlaylistItem>& list)
{
    QStringList result;
    for (const PlaylistItem& entry : list) {
        result << entry.vistrelId;
    }
    return result;
}

PlayerQueue queue(const QStringList& names, qint64 index, std::optional<QUuid> source)
{
    PlayerQueue result;
    result.items = items(names);
    result.index = index;
    result.sourcePlaylistId = source;
    return result;
}

QImage image(QColor color)
{
    QImage result(8, 8, QImage::Format_ARGB32);
    result.fill(color);
    return result;
}

class PlaylistManagerTest : public AnalyticsRecordingTest {
protected:
    PlaylistManagerTest()
    {
        // Lines without the program's tags in front.
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            lines_ << QString(entry.line).remove(QRegularExpression(QStringLiteral("^\\[[^\\]]*\\] ")));
        });
        SharedSettings::registerDefaults(suite_);
    }
    ~PlaylistManagerTest() override
    {
        manager_.reset();
        player_.reset();
        AppLogger::setSink({});
    }

    PlaylistManager& manager()
    {
        if (!manager_) {
            player_ = std::make_unique<PlayerManager>(suite_, screens_);
            manager_ = std::make_unique<PlaylistManager>(suite_, *player_, path(QStringLiteral("artwork")));
        }
        return *manager_;
    }

    // Stores playlists and a configuration as another writer would, then starts the manager.
    PlaylistManager& start(const QList<Playlist>& playlists, const PlayerConfiguration& configuration = {})
    {
        suite_.set(SharedSettings::playlists(), PlaylistsStore{playlists});
        suite_.set(SharedSettings::playerConfiguration(), configuration);
        PlaylistManager& started = manager();
        QCoreApplication::processEvents();
        lines_.clear();
        return started;
    }

    PlayerConfiguration configuration() const { return suite_.get(SharedSettings::playerConfiguration()); }
    QList<Playlist> stored() const { return suite_.get(SharedSettings::playlists()).playlists; }
    qint64 configRevision() const { return suite_.revision(QStringLiteral("playerConfiguration")); }
    qint64 storeRevision() const { return suite_.revision(QStringLiteral("playlists")); }
    QStringList managerLines() const { return lines_.filter(QStringLiteral("PlaylistManager")); }
    QStringList artworkFiles() const
    {
        return QDir(path(QStringLiteral("artwork"))).entryList(QDir::Files, QDir::Name);
    }

    ManualScreenProvider screens_;
    std::unique_ptr<PlayerManager> player_;
    std::unique_ptr<PlaylistManager> manager_;
    QStringList lines_;
};

Playlist playlist(const QString& name, const QStringList& names = {})
{
    return Playlist(name, items(names));
}

PlayerConfiguration individual(QMap<QUuid, PlayerQueue> queues)
{
    PlayerConfiguration configuration;
    configuration.mode = DisplayMode::individual;
    configuration.individual = std::move(queues);
    return configuration;
}

PlayerConfiguration mirrored(PlayerQueue mirroredQueue, bool looping = true)
{
    PlayerConfiguration configuration;
    configuration.mirrored = std::move(mirroredQueue);
    configuration.isLooping = looping;
    return configuration;
}

} // namespace

TEST_F(PlaylistManagerTest, FavoritesComeFirstAndAreNeverStored)
{
    PlaylistManager& fresh = manager();
    EXPECT_TRUE(fresh.playlists().isEmpty());
    ASSERT_EQ(fresh.allPlaylists().size(), 1);
    EXPECT_EQ(fresh.allPlaylists()[0].id,
              QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-000000000001")));
    EXPECT_EQ(fresh.allPlaylists()[0].name, QStringLiteral("Favorites"));

    fresh.create(QStringLiteral("One"));
    // Published before the call returns, not only when the suite delivers it.
    ASSERT_EQ(fresh.playlists().size(), 1);
    ASSERT_EQ(fresh.allPlaylists().size(), 2);
    EXPECT_EQ(fresh.allPlaylists()[1].name, QStringLiteral("One"));

    // Another writer's list reaches the manager on a later turn.
    const QList<Playlist> outside{playlist(QStringLiteral("A")), playlist(QStringLiteral("B"))};
    Preferences(SharedSettings::suiteName()).set(SharedSettings::playlists(), PlaylistsStore{outside});
    EXPECT_TRUE(processEventsUntil([&] { return fresh.playlists() == outside; }));
    ASSERT_EQ(fresh.allPlaylists().size(), 3);
    EXPECT_EQ(fresh.allPlaylists()[0].id, PlaylistManager::favoritesPlaylistID);
    EXPECT_EQ(fresh.allPlaylists()[2].name, QStringLiteral("B"));

    fresh.rename(fresh.favoritesPlaylist(), QStringLiteral("Mine"));
    fresh.addItem(item(QStringLiteral("x")), fresh.favoritesPlaylist());
    for (const Playlist& kept : stored()) {
        EXPECT_NE(kept.id, PlaylistManager::favoritesPlaylistID);
    }
}

TEST_F(PlaylistManagerTest, WholePlaylistEditsAndTheirLines)
{
    const Playlist first = playlist(QStringLiteral("First"), {QStringLiteral("a")});
    const Playlist second = playlist(QStringLiteral("Second"), {QStringLiteral("b"), QStringLiteral("c")});
    const Playlist third = playlist(QStringLiteral("Third"));
    PlaylistManager& manager = start({first, second, third});
    const QString secondId = second.id.toString(QUuid::WithoutBraces).toUpper();

    manager.duplicate(second);
    QList<Playlist> list = stored();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[2].name, QStringLiteral("Second Copy"));
    EXPECT_EQ(list[2].items, second.items);
    EXPECT_FALSE(list[2].isFavorite);
    EXPECT_NE(list[2].id, second.id);
    manager.rename(second, QString());
    manager.setFavorite(true, second);
    list = stored();
    EXPECT_EQ(list[1].name, QString());
    EXPECT_TRUE(list[1].isFavorite);
    EXPECT_EQ(list[1].createdAt, second.createdAt);

    // A playlist no longer stored: rename writes nothing, duplicate appends.
    const Playlist gone = playlist(QStringLiteral("Gone"));
    const qint64 before = storeRevision();
    manager.rename(gone, QStringLiteral("X"));
    EXPECT_EQ(storeRevision(), before);
    manager.duplicate(gone);
    EXPECT_EQ(stored().last().name, QStringLiteral("Gone Copy"));

    manager.create(QString());
    manager.create(QString());
    EXPECT_EQ(stored().size(), 7);

    // The Favorites playlist refuses every edit without a line.
    lines_.clear();
    const qint64 unchanged = storeRevision();
    const Playlist favorites = manager.favoritesPlaylist();
    manager.rename(favorites, QStringLiteral("X"));
    manager.setFavorite(true, favorites);
    manager.duplicate(favorites);
    manager.setArtwork(image(Qt::red), favorites);
    manager.clearArtwork(favorites);
    manager.delete_(favorites);
    manager.removeItem(item(QStringLiteral("a")), favorites);
    EXPECT_EQ(storeRevision(), unchanged);
    EXPECT_TRUE(managerLines().isEmpty()) << managerLines().join('\n').toStdString();

    manager.delete_(second);
    EXPECT_EQ(stored().size(), 6);

    const QStringList expected{
        QStringLiteral("PlaylistManager: duplicated playlist 'Second' \u2192 'Second Copy'"),
        QStringLiteral("PlaylistManager: renamed playlist %1 to ''").arg(secondId),
        QStringLiteral("PlaylistManager: set favorite=true for playlist %1").arg(secondId),
        QStringLiteral("PlaylistManager: deleted playlist %1").arg(secondId),
    };
    // Lines of the earlier part were cleared above; check the last one and that creation logged ids.
    EXPECT_EQ(managerLines(), QStringList{expected[3]});
    int created = 0;
    for (const RecordingAnalyticsClient::Call& call : events()) {
        created += call.eventType == QStringLiteral("playlist_created") ? 1 : 0;
    }
    EXPECT_EQ(created, 2);
}

TEST_F(PlaylistManagerTest, ArtworkFilesAreOwnedByOnePlaylistEach)
{
    PlaylistManager& manager = start({});
    manager.create(QStringLiteral("Art"), image(Qt::red));
    Playlist art = stored().first();
    ASSERT_TRUE(art.artworkURL);
    const QString prefix = art.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1-[0-9a-f]{12}\\.png$").arg(prefix))
                    .match(QFileInfo(art.artworkURL->toLocalFile()).fileName())
                    .hasMatch());
    EXPECT_EQ(QImage(art.artworkURL->toLocalFile()).pixelColor(0, 0), QColor(Qt::red));

    // A new image gets a new name; the earlier file goes once the new one is stored.
    const QUrl redUrl = *art.artworkURL;
    manager.setArtwork(image(Qt::blue), art);
    art = stored().first();
    EXPECT_NE(art.artworkURL, redUrl);
    ASSERT_EQ(artworkFiles().size(), 1);
    EXPECT_EQ(QImage(art.artworkURL->toLocalFile()).pixelColor(0, 0), QColor(Qt::blue));

    // The copy has its own file: clearing one keeps the other's image.
    manager.duplicate(art);
    const Playlist copy = stored()[1];
    ASSERT_TRUE(copy.artworkURL);
    EXPECT_NE(copy.artworkURL, art.artworkURL);
    manager.clearArtwork(art);
    EXPECT_FALSE(stored()[0].artworkURL);
    EXPECT_EQ(QImage(copy.artworkURL->toLocalFile()).pixelColor(0, 0), QColor(Qt::blue));
    manager.delete_(copy);
    EXPECT_TRUE(artworkFiles().isEmpty());

    // An image that cannot be written gives no URL, and setArtwork then changes nothing.
    EXPECT_FALSE(manager.writeArtwork(QImage(), art));
    const qint64 before = storeRevision();
    lines_.clear();
    manager.setArtwork(QImage(), stored()[0]);
    EXPECT_EQ(storeRevision(), before);
    EXPECT_TRUE(managerLines().isEmpty());
}

TEST_F(PlaylistManagerTest, DeletingResetsOnlyTheQueuesThatPlayIt)
{
    const Playlist doomed = playlist(QStringLiteral("Doomed"), {QStringLiteral("a")});
    const Playlist other = playlist(QStringLiteral("Other"), {QStringLiteral("b")});
    PlayerQueue playing = queue({QStringLiteral("a"), QStringLiteral("b")}, 1, doomed.id);
    playing.isShuffled = true;
    playing.playbackMode = PlaybackMode::duration(30);
    PlayerConfiguration initial = individual(
        {{displayA, playing}, {displayB, playing}, {displayC, queue({QStringLiteral("b")}, 0, other.id)}});
    initial.mirrored = playing;
    initial.playbackState = PlaybackState::playing;
    start({doomed, other}, initial);

    manager().delete_(doomed);
    PlayerConfiguration expected = initial;
    expected.mirrored = PlayerQueue::empty();
    expected.individual[displayA] = PlayerQueue::empty();
    expected.individual[displayB] = PlayerQueue::empty();
    EXPECT_EQ(configuration(), expected);

    // A playlist no queue plays writes only the list.
    const qint64 before = configRevision();
    manager().delete_(playlist(QStringLiteral("Nobody")));
    EXPECT_EQ(configRevision(), before);
}

TEST_F(PlaylistManagerTest, ItemEditsFollowThePlayingQueue)
{
    const QStringList five{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("e")};
    struct Case {
        const char* name;
        QStringList playlist;
        QStringList queue;
        qint64 index;
        std::function<void(PlaylistManager&, const Playlist&)> edit;
        QStringList storedItems;
        QStringList queueItems;
        qint64 queueIndex;
    };
    const PlaylistItem a = item(QStringLiteral("a"));
    const std::vector<Case> cases{
        {"add keeps the index",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         2,
         [](PlaylistManager& m, const Playlist& p) { m.addItem(item(QStringLiteral("a")), p); },
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")},
         2},
        {"remove before the playing item",
         five,
         five,
         3,
         [](PlaylistManager& m, const Playlist& p) { m.removeItem(item(QStringLiteral("b")), p); },
         {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")},
         {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")},
         2},
        {"remove the playing item",
         five,
         five,
         3,
         [](PlaylistManager& m, const Playlist& p) { m.removeItem(item(QStringLiteral("d")), p); },
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("e")},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("e")},
         3},
        {"remove the last, playing",
         five,
         five,
         4,
         [](PlaylistManager& m, const Playlist& p) { m.removeItem(item(QStringLiteral("e")), p); },
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
         3},
        {"remove a twice-held item",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")},
         1,
         [](PlaylistManager& m, const Playlist& p) { m.removeItem(item(QStringLiteral("a")), p); },
         {QStringLiteral("b")},
         {QStringLiteral("b"), QStringLiteral("a")},
         0},
        {"remove the only item",
         {QStringLiteral("a")},
         {QStringLiteral("a")},
         0,
         [](PlaylistManager& m, const Playlist& p) { m.removeItem(item(QStringLiteral("a")), p); },
         {},
         {},
         0},
        {"move the playing item to the end",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         0,
         [](PlaylistManager& m, const Playlist& p) { m.moveItems(p.id, {0}, 3); },
         {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")},
         {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Playlist edited = playlist(QStringLiteral("P"), c.playlist);
        start({edited}, mirrored(queue(c.queue, c.index, edited.id)));
        c.edit(manager(), edited);
        EXPECT_EQ(ids(stored().first().items), c.storedItems);
        EXPECT_EQ(ids(configuration().mirrored.items), c.queueItems);
        EXPECT_EQ(configuration().mirrored.index, c.queueIndex);
        manager_.reset();
        player_.reset();
    }
}

TEST_F(PlaylistManagerTest, MovesOutsideTheStoredItemsAndInactiveEditsWriteNothing)
{
    const Playlist edited = playlist(QStringLiteral("P"), {QStringLiteral("a"), QStringLiteral("b")});
    const Playlist other = playlist(QStringLiteral("O"), {QStringLiteral("z")});
    start({edited, other}, mirrored(queue({QStringLiteral("z")}, 0, other.id)));
    const QString shortId = edited.id.toString(QUuid::WithoutBraces).toUpper().left(8);
    const qint64 store = storeRevision();
    const qint64 config = configRevision();

    manager().moveItems(edited.id, {2}, 0);
    manager().moveItems(edited.id, {0}, 5);
    manager().moveItems(QUuid::createUuid(), {0}, 1);
    EXPECT_EQ(storeRevision(), store);
    EXPECT_EQ(managerLines().filter(QStringLiteral("ignored a move")).size(), 2);

    // The mirrored queue plays another playlist; a display queue of the same playlist does not count.
    PlayerConfiguration withDisplay = configuration();
    withDisplay.individual[displayA] = queue({QStringLiteral("a")}, 0, edited.id);
    suite_.set(SharedSettings::playerConfiguration(), withDisplay);
    const qint64 afterSet = configRevision();
    lines_.clear();
    manager().addItem(item(QStringLiteral("c")), edited);
    EXPECT_EQ(configRevision(), afterSet);
    EXPECT_EQ(managerLines(),
              (QStringList{
                  QStringLiteral("PlaylistManager syncActiveQueue: playlist=%1 not active, no queue updated")
                      .arg(shortId),
                  QStringLiteral("PlaylistManager: added item 'c' to playlist %1")
                      .arg(edited.id.toString(QUuid::WithoutBraces).toUpper())}));
    EXPECT_NE(config, 0);

    // Per-display: two displays play it, two lines and one write.
    suite_.set(SharedSettings::playerConfiguration(),
               individual({{displayA, queue({QStringLiteral("a")}, 0, edited.id)},
                           {displayB, queue({QStringLiteral("a")}, 0, edited.id)}}));
    const qint64 beforeTwo = configRevision();
    lines_.clear();
    manager().addItem(item(QStringLiteral("d")), edited);
    EXPECT_EQ(configRevision(), beforeTwo + 1);
    EXPECT_EQ(managerLines().filter(QStringLiteral("syncActiveQueue: individual[")).size(), 2);
    int added = 0;
    for (const RecordingAnalyticsClient::Call& call : events()) {
        if (call.eventType == QStringLiteral("playlist_vistrel_added")) {
            ++added;
            EXPECT_EQ(call.properties->value(QStringLiteral("vistrel_id")).toString().size(), 1);
        }
    }
    EXPECT_EQ(added, 2);
}

TEST_F(PlaylistManagerTest, StepsBackAndOn)
{
    const QUuid source = QUuid::createUuid();
    struct Case {
        const char* name;
        PlayerConfiguration initial;
        bool forward;
        std::function<void(PlayerConfiguration&)> change;
        QString line;
    };
    const QStringList three{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const std::vector<Case> cases{
        {"back, looping", mirrored(queue(three, 0, std::nullopt)), false,
         [](PlayerConfiguration& c) { c.mirrored.index = 2; }, QStringLiteral("went to previous item")},
        {"back, not looping",
         mirrored(queue(three, 0, std::nullopt), false),
         false,
         {},
         QStringLiteral("went to previous item")},
        {"on, looping", mirrored(queue(three, 2, std::nullopt)), true,
         [](PlayerConfiguration& c) { c.mirrored.index = 0; },
         QStringLiteral("PlaylistManager advance(): mirrored index 2 \u2192 0, items=3, looping=true")},
        {"on, not looping",
         mirrored(queue(three, 2, std::nullopt), false),
         true,
         {},
         QStringLiteral("PlaylistManager advance(): mirrored index 2 \u2192 2, items=3, looping=false")},
        {"on, empty default",
         PlayerConfiguration{},
         true,
         {},
         QStringLiteral("PlaylistManager advance(): mirrored index 0 \u2192 0, items=0, looping=true")},
        {"on, per display: only playlist queues move",
         individual({{displayA, queue(three, 0, std::nullopt)}, {displayB, queue(three, 0, source)}}), true,
         [](PlayerConfiguration& c) { c.individual[displayB].index = 1; },
         QStringLiteral("PlaylistManager advance(): individual[AAAAAAAA] index 0 \u2192 1, items=3")},
        {"back, per display",
         individual({{displayA, queue(three, 1, std::nullopt)}, {displayB, queue(three, 1, source)}}), false,
         [](PlayerConfiguration& c) { c.individual[displayB].index = 0; },
         QStringLiteral("went to previous item")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({}, c.initial);
        const qint64 before = configRevision();
        c.forward ? manager().advance() : manager().previous();
        PlayerConfiguration expected = c.initial;
        if (c.change) {
            c.change(expected);
        }
        EXPECT_EQ(configuration(), expected);
        EXPECT_EQ(configRevision(), before + 1); // written even when nothing moved
        EXPECT_FALSE(managerLines().filter(c.line).isEmpty()) << managerLines().join('\n').toStdString();
        manager_.reset();
        player_.reset();
    }
}

TEST_F(PlaylistManagerTest, AdvanceHealsAQueueWhosePlaylistGrew)
{
    struct Case {
        QStringList playlist;
        QStringList healedItems;
        qint64 index;
    };
    const std::vector<Case> cases{
        {{QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("C")},
         {QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("C")},
         3},
        {{QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("D")},
         {QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("D")},
         2},
        {{QStringLiteral("Q"), QStringLiteral("R"), QStringLiteral("S")},
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
         2},
    };
    for (const Case& c : cases) {
        const Playlist grown = playlist(QStringLiteral("G"), c.playlist);
        PlayerQueue stale =
            queue({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2, grown.id);
        stale.isShuffled = true;
        start({grown}, mirrored(stale, false));
        PlayerQueue healed = stale;
        manager().healStaleQueue(healed);
        EXPECT_EQ(ids(healed.items), c.healedItems);
        EXPECT_EQ(healed.index, c.index);
        EXPECT_TRUE(healed.isShuffled);
        manager_.reset();
        player_.reset();
    }
}

TEST_F(PlaylistManagerTest, ActivationTakesOverModeAndShuffle)
{
    const Playlist source = playlist(QStringLiteral("Source"), {QStringLiteral("a"), QStringLiteral("b"),
                                                                QStringLiteral("c"), QStringLiteral("d")});
    PlayerQueue shuffledThirty = queue({QStringLiteral("z")}, 0, std::nullopt);
    shuffledThirty.playbackMode = PlaybackMode::duration(30);
    shuffledThirty.isShuffled = true;
    shuffledThirty.isDisabled = true;

    start({source}, individual({{displayA, shuffledThirty}}));
    manager().activate(source, displayA);
    PlayerQueue placed = configuration().individual.value(displayA);
    EXPECT_EQ(placed.playbackMode, PlaybackMode::duration(30));
    EXPECT_TRUE(placed.isShuffled);
    EXPECT_FALSE(placed.isDisabled);
    EXPECT_EQ(placed.index, 0);
    EXPECT_EQ(placed.sourcePlaylistId, source.id);
    QStringList sorted = ids(placed.items);
    sorted.sort();
    EXPECT_EQ(sorted, ids(source.items));
    EXPECT_EQ(configuration().playbackState, PlaybackState::playing);

    // A display without a queue: loops once, not shuffled.
    manager().activate(source, displayB);
    placed = configuration().individual.value(displayB);
    EXPECT_EQ(placed.playbackMode, PlaybackMode::loops(1));
    EXPECT_EQ(ids(placed.items), ids(source.items));

    // No display, no selection, no queues: the mirrored queue, and the mode stays per-display.
    manager_.reset();
    player_.reset();
    start({source}, individual({}));
    manager().activate(source);
    EXPECT_EQ(configuration().mode, DisplayMode::individual);
    EXPECT_EQ(configuration().mirrored.sourcePlaylistId, source.id);

    // An empty playlist writes nothing.
    const qint64 before = configRevision();
    lines_.clear();
    const Playlist empty = playlist(QStringLiteral("Empty"));
    manager().activate(empty);
    EXPECT_EQ(configRevision(), before);
    EXPECT_EQ(managerLines(), QStringList{QStringLiteral("PlaylistManager: cannot activate empty playlist ") +
                                          empty.id.toString(QUuid::WithoutBraces).toUpper()});
}

TEST_F(PlaylistManagerTest, RemovingAVistrelEverywhereLeavesTheQueues)
{
    const Playlist one = playlist(QStringLiteral("1"), {QStringLiteral("a"), QStringLiteral("b")});
    const Playlist two = playlist(QStringLiteral("2"), {QStringLiteral("b"), QStringLiteral("b")});
    const PlayerConfiguration playing = mirrored(queue({QStringLiteral("b")}, 0, two.id));
    start({one, two}, playing);
    const qint64 before = storeRevision();
    manager().removeItemsMatchingVistrelId(QStringLiteral("b"));
    EXPECT_EQ(ids(stored()[0].items), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(stored()[1].items.isEmpty());
    EXPECT_EQ(configuration(), playing);
    manager().removeItemsMatchingVistrelId(QStringLiteral("nothing"));
    EXPECT_EQ(storeRevision(), before + 2);
    EXPECT_EQ(managerLines().last(),
              QStringLiteral("PlaylistManager: removed all items with vistrelId=nothing from all playlists"));
}

// The agent side advances the mirrored queue 200 times while this side edits a playlist 200 times whose
// queue plays on a display: every advance and every edit survives.
TEST_F(PlaylistManagerTest, TwoProcessesLoseNothing)
{
    constexpr int count = 200;
    AppLogger::setSink([](const AppLogger::Entry&) {});
    Playlist edited = playlist(QStringLiteral("Edited"), {QStringLiteral("first")});
    PlayerConfiguration initial;
    initial.mode = DisplayMode::individual;
    for (int i = 0; i <= count; ++i) {
        initial.mirrored.items << item(QStringLiteral("m%1").arg(i));
    }
    initial.individual[displayA] = queue({QStringLiteral("first")}, 0, edited.id);
    start({edited}, initial);

    QProcess advancer;
    advancer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    advancer.start(QStringLiteral(PLAYER_ADVANCE_LOOP_PATH), {QString::number(count)});
    ASSERT_TRUE(advancer.waitForStarted());
    for (int i = 0; i < count; ++i) {
        manager().addItem(item(QStringLiteral("e%1").arg(i)), edited);
        QCoreApplication::processEvents();
    }
    if (advancer.state() != QProcess::NotRunning) {
        ASSERT_TRUE(advancer.waitForFinished(120000));
    }
    ASSERT_EQ(advancer.exitCode(), 0);

    const PlayerConfiguration final = configuration();
    EXPECT_EQ(final.mirrored.index, count);
    EXPECT_EQ(final.individual.value(displayA).items.size(), count + 1);
    EXPECT_EQ(stored().first().items.size(), count + 1);
}

// On a disk that takes no more, a new playlist or item is an error naming the cause, announced once, and
// the manager keeps what is stored.
TEST_F(PlaylistManagerTest, AWriteThatFailsIsAnErrorAndChangesNothing)
{
    struct Case {
        const char* name;
        QList<Playlist> before;
        std::function<void(PlaylistManager&)> change;
    };
    const std::vector<Case> cases{
        {"create, no playlist yet",
         {},
         [](PlaylistManager& manager) { manager.create(QStringLiteral("New")); }},
        {"create beside one",
         {playlist(QStringLiteral("One"), {QStringLiteral("a")})},
         [](PlaylistManager& manager) { manager.create(QStringLiteral("New"), image(Qt::red)); }},
        {"add an item",
         {playlist(QStringLiteral("One"), {QStringLiteral("a")})},
         [](PlaylistManager& manager) {
             manager.addItem(items({QStringLiteral("b")}).first(), manager.playlists().first());
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        manager_.reset();
        PlaylistManager& manager = start(test.before);
        const QList<Playlist> before = stored();
        QSignalSpy announced(&manager, &PlaylistManager::storeFailed);
        try {
            const FileSizeLimit full(0);
            test.change(manager);
            ADD_FAILURE() << "the change was reported stored";
        } catch (const PreferencesError& error) {
            EXPECT_TRUE(error.localizedDescription().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
                << error.localizedDescription().toStdString();
            ASSERT_EQ(announced.size(), 1);
            EXPECT_EQ(announced.first().first().toString(), error.localizedDescription());
        }
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(manager.playlists(), before);
        EXPECT_TRUE(artworkFiles().isEmpty());
        EXPECT_TRUE(managerLines().filter(QStringLiteral("created playlist")).isEmpty());
    }
}
