#include "CatalogTest.h"
#include "EventWait.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"

#include <gtest/gtest.h>

namespace {

// The Favorites playlist over the real profile manager on the embedded cloud and the real store.
class FavoritesPlaylistTest : public CatalogTest {
protected:
    FavoritesPlaylistTest()
    {
        SharedSettings::registerDefaults(suite_);
        for (const char* id : {"a", "c", "d"}) {
            Vistrel* vistrel = dataStore().context().insert<Vistrel>();
            vistrel->setIdentifier(QString::fromUtf8(id));
            vistrel->setTitle(QStringLiteral("Title ") + QString::fromUtf8(id));
        }
        dataStore().context().save();
        manager_.setLibrary(library_.get());
        manager_.setProfileManager(&profiles_);
    }

    void favorite(const QStringList& ids)
    {
        for (const QString& id : ids) {
            awaitTask(profiles_.addFavorite(id));
        }
    }

    QStringList favoriteIds() const
    {
        QStringList ids;
        for (const PlaylistItem& item : manager_.favoritesPlaylist().items) {
            ids << item.vistrelId;
        }
        return ids;
    }

    // The configuration with the Favorites playlist playing on the mirrored queue at `index`.
    void play(qint64 index)
    {
        PlayerConfiguration configuration;
        configuration.mirrored.items = manager_.favoritesPlaylist().items;
        configuration.mirrored.index = index;
        configuration.mirrored.sourcePlaylistId = PlaylistManager::favoritesPlaylistID;
        suite_.set(SharedSettings::playerConfiguration(), configuration);
    }

    PlayerQueue mirrored() const { return suite_.get(SharedSettings::playerConfiguration()).mirrored; }

    Preferences suite_{SharedSettings::suiteName()};
    ManualScreenProvider screens_;
    PlayerManager player_{suite_, screens_};
    PlaylistManager manager_{suite_, player_, path(QStringLiteral("artwork"))};
};

} // namespace

TEST_F(FavoritesPlaylistTest, AMissingFavoriteIsLeftOutWithOneErrorLine)
{
    favorite({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    lines_.clear();
    manager_.syncFavoritesPlaylist();
    EXPECT_EQ(favoriteIds(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(logLines(QStringLiteral("Unable to get Vistrel with id b")).size(), 1);
    EXPECT_EQ(manager_.allPlaylists().first().id, PlaylistManager::favoritesPlaylistID);
    EXPECT_EQ(manager_.allPlaylists().first().items.size(), 2);
}

TEST_F(FavoritesPlaylistTest, ThePlayingFavoriteKeepsPlayingThroughReordersAndRemovals)
{
    favorite({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")});
    manager_.syncFavoritesPlaylist();
    manager_.observeFavoriteIDs();
    QCoreApplication::processEvents();

    // Favourites that change while nothing plays them leave the configuration alone.
    const qint64 untouched = suite_.revision(QStringLiteral("playerConfiguration"));
    awaitTask(profiles_.removeFavorite(QStringLiteral("d")));
    EXPECT_TRUE(processEventsUntil([&] { return favoriteIds().size() == 2; }));
    EXPECT_EQ(suite_.revision(QStringLiteral("playerConfiguration")), untouched);
    favorite({QStringLiteral("d")});
    EXPECT_TRUE(processEventsUntil([&] { return favoriteIds().size() == 3; }));

    // a plays at 0; the move c, a, d... of the profile reaches the queue: a now at 1.
    play(0);
    manager_.moveItems(PlaylistManager::favoritesPlaylistID, {1}, 0);
    EXPECT_TRUE(processEventsUntil([&] { return mirrored().index == 1; }));
    EXPECT_EQ(favoriteIds(), (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d")}));
    EXPECT_EQ(mirrored().items[1].vistrelId, QStringLiteral("a"));
    // The reorder went to the profile only: no stored playlist was written and no line logged.
    EXPECT_EQ(suite_.revision(QStringLiteral("playlists")), 0);
    EXPECT_TRUE(logLines(QStringLiteral("reordered items")).isEmpty());

    // Removing the playing favourite moves the queue to the item now at its place.
    awaitTask(profiles_.removeFavorite(QStringLiteral("a")));
    EXPECT_TRUE(processEventsUntil([&] { return mirrored().items.size() == 2; }));
    EXPECT_EQ(mirrored().index, 1);
    EXPECT_EQ(mirrored().items[1].vistrelId, QStringLiteral("d"));
    for (const QString& id : {QStringLiteral("c"), QStringLiteral("d")}) {
        awaitTask(profiles_.removeFavorite(id));
    }
    EXPECT_TRUE(processEventsUntil([&] { return mirrored().items.isEmpty(); }));
    EXPECT_EQ(mirrored().index, 0);
}
