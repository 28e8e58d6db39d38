#pragma once

#include "PlayerConfiguration.h"
#include "Playlist.h"
#include "SharedSettings.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class Library;
class PlayerManager;
class Preferences;
class ProfileManager;

// The one owner of the user's playlists, kept in the shared suite under "playlists", with the Favorites
// playlist built in memory in front of them, and the queue operations that carry playlists into the
// stored player configuration. Every write is a compare-and-swap on the suite's value, so an edit made
// by the other program between the read and the write is never lost; configuration writes go through
// the player manager. Main thread only.
class PlaylistManager : public QObject {
    Q_OBJECT

public:
    static const QUuid favoritesPlaylistID;

    // `artworkFolder` defaults to $XDG_DATA_HOME/Vistrel/PlaylistArtwork.
    PlaylistManager(Preferences& suite, PlayerManager& playerManager, QString artworkFolder = {},
                    QObject* parent = nullptr);

    // The process's manager over the shared suite and the shared player manager.
    static PlaylistManager& shared();

    const QList<Playlist>& playlists() const { return playlists_; }
    const Playlist& favoritesPlaylist() const { return favoritesPlaylist_; }
    const QList<Playlist>& allPlaylists() const { return allPlaylists_; }
    QString artworkFolder() const { return artworkFolder_; }

    const SharedSettings::PlaylistsKey& storeKey() const { return SharedSettings::playlists(); }
    const SharedSettings::PlayerConfigurationKey& configKey() const
    {
        return SharedSettings::playerConfiguration();
    }

    // Not owned; the services container sets both before syncFavoritesPlaylist().
    void setLibrary(Library* library) { library_ = library; }
    void setProfileManager(ProfileManager* profileManager);

    // The playlist as stored. Throws PreferencesError when it cannot be stored; nothing changes then.
    Playlist create(const QString& name, const std::optional<QImage>& artwork = std::nullopt);
    // These take their playlist by value: callers pass elements of playlists(), which they replace.
    void setArtwork(const QImage& image, Playlist playlist);
    void clearArtwork(Playlist playlist);
    void duplicate(Playlist playlist);
    void setFavorite(bool isFavorite, Playlist playlist);
    void rename(Playlist playlist, const QString& name);
    void delete_(Playlist playlist);

    // Throws PreferencesError when the item cannot be stored; nothing changes then.
    void addItem(const PlaylistItem& item, Playlist playlist);
    void removeItem(const PlaylistItem& item, Playlist playlist);
    void moveItems(const QUuid& playlistId, const QList<int>& offsets, int destination);

    void removeItemsMatchingVistrelId(const QString& vistrelId);
    void activate(Playlist playlist, std::optional<QUuid> display = std::nullopt);
    void previous();
    void advance();
    void healStaleQueue(PlayerQueue& queue);
    void syncActiveQueue(const QUuid& playlistId, const std::function<void(PlayerQueue&)>& transform);
    void logQueueState(const QString& context);

    // A PNG of the image as "<playlist UUID>-<12 hex of its SHA-256>.png"; nothing when it is not written.
    std::optional<QUrl> writeArtwork(const QImage& image, const Playlist& playlist);

    void observeFavoriteIDs();
    void syncFavoritesPlaylist();

signals:
    void playlistsChanged(const QList<Playlist>& playlists);
    void favoritesPlaylistChanged(const Playlist& favoritesPlaylist);
    void allPlaylistsChanged(const QList<Playlist>& allPlaylists);
    // A change of the playlists could not be written; the description names the cause.
    void storeFailed(const QString& description);

private:
    using PlaylistsChange = std::function<bool(QList<Playlist>&)>;

    // Applies `change` to the stored list by compare-and-swap and publishes what was written; a change
    // that returns false writes nothing. A failed write is logged, announced by storeFailed and
    // rethrown (PreferencesError), and nothing is published.
    bool persist(const PlaylistsChange& change);
    // persist() for the changes whose callers go on without knowing: false when the write failed.
    bool persistOrLog(const PlaylistsChange& change);
    bool updateConfiguration(const std::function<bool(PlayerConfiguration&)>& change);
    void setPlaylists(const QList<Playlist>& playlists);
    void updateAllPlaylists();
    void observeStore();
    PlayerConfiguration readConfiguration() const;
    void removeArtworkFile(const std::optional<QUrl>& url) const;

    Preferences& suite_;
    PlayerManager& playerManager_;
    QString artworkFolder_;
    QList<Playlist> playlists_;
    Playlist favoritesPlaylist_;
    QList<Playlist> allPlaylists_;
    Library* library_ = nullptr;
    QPointer<ProfileManager> profileManager_;
    QMetaObject::Connection favoritesConnection_;
};
