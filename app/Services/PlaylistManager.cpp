#include "PlaylistManager.h"

#include "Analytics.h"
#include "AppLogger.h"
#include "Library.h"
#include "PlayerManager.h"
#include "PreferencesError.h"
#include "ProfileManager.h"
#include "SaveFileCommit.h"
#include "SequenceHelpers.h"
#include "URL.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <qcorotask.h>

namespace {

QString fullId(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString shortId(const QUuid& id)
{
    return fullId(id).left(8);
}

QString shortId(const std::optional<QUuid>& id)
{
    return id ? shortId(*id) : QStringLiteral("nil");
}

Playlist makeFavorites(const QList<PlaylistItem>& items)
{
    Playlist favorites;
    favorites.id = PlaylistManager::favoritesPlaylistID;
    favorites.name = QStringLiteral("Favorites");
    favorites.items = items;
    favorites.createdAt = QDateTime::currentDateTimeUtc();
    return favorites;
}

Playlist* find(QList<Playlist>& playlists, const QUuid& id)
{
    for (Playlist& playlist : playlists) {
        if (playlist.id == id) {
            return &playlist;
        }
    }
    return nullptr;
}

qsizetype firstPosition(const QList<PlaylistItem>& items, const QString& vistrelId)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].vistrelId == vistrelId) {
            return i;
        }
    }
    return -1;
}

bool holdsIndex(const PlayerQueue& queue)
{
    return queue.index >= 0 && queue.index < queue.items.size();
}

// Replaces the items and follows the playing wallpaper to its new place; `clampWhenGone` moves a queue
// whose wallpaper is gone onto the item now at its place (the Favorites rule) instead of keeping index.
void replaceFollowingCurrent(PlayerQueue& queue, const QList<PlaylistItem>& items, bool clampWhenGone)
{
    const std::optional<QString> current =
        holdsIndex(queue) ? std::optional(queue.items[queue.index].vistrelId) : std::nullopt;
    queue.items = items;
    const qsizetype position = current ? firstPosition(items, *current) : -1;
    if (position >= 0) {
        queue.index = position;
    } else if (clampWhenGone) {
        queue.index = std::max<qint64>(0, std::min<qint64>(queue.index, items.size() - 1));
    }
}

void stepBack(PlayerQueue& queue, bool looping)
{
    if (queue.items.isEmpty()) {
        return;
    }
    if (queue.index > 0) {
        --queue.index;
    } else if (looping) {
        queue.index = queue.items.size() - 1;
    }
}

void stepOn(PlayerQueue& queue, bool looping)
{
    if (queue.items.isEmpty()) {
        return;
    }
    if (queue.index < queue.items.size() - 1) {
        ++queue.index;
    } else if (looping) {
        queue.index = 0;
    }
}

QString queueState(const PlayerQueue& queue)
{
    return QStringLiteral("items=%1, index=%2, currentItem=%3, playlist=%4")
        .arg(queue.items.size())
        .arg(queue.index)
        .arg(holdsIndex(queue) ? queue.items[queue.index].title : QStringLiteral("nil"))
        .arg(shortId(queue.sourcePlaylistId));
}

void logLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        AppLogger::info(line);
    }
}

// The reorder of the favourites, whose failure is only logged.
QCoro::Task<> reorderFavorites(const QPointer<ProfileManager>& target, const QList<int>& offsets,
                               int destination)
{
    const QPointer<ProfileManager> profileManager = target;
    const QList<int> moved = offsets;
    try {
        QCoro::Task<> moving = profileManager->moveFavorites(moved, destination);
        co_await moving;
    } catch (const std::exception& error) {
        AppLogger::error(error);
    }
}

} // namespace

const QUuid PlaylistManager::favoritesPlaylistID{QStringLiteral("00000000-0000-0000-0000-000000000001")};

PlaylistManager::PlaylistManager(Preferences& suite, PlayerManager& playerManager, QString artworkFolder,
                                 QObject* parent)
    : QObject(parent), suite_(suite), playerManager_(playerManager), artworkFolder_(std::move(artworkFolder)),
      favoritesPlaylist_(makeFavorites({}))
{
    if (artworkFolder_.isEmpty()) {
        artworkFolder_ =
            QDir(URL::userApplicationSupportDirectory()).filePath(QStringLiteral("Vistrel/PlaylistArtwork"));
    }
    suite_.registerDefault(storeKey());
    suite_.registerDefault(configKey());
    playlists_ = suite_.get(storeKey()).playlists;
    allPlaylists_ = QList<Playlist>{makeFavorites({})} + playlists_;
    observeStore();
}

PlaylistManager& PlaylistManager::shared()
{
    static PlaylistManager* manager = new PlaylistManager(SharedSettings::suite(), PlayerManager::shared());
    return *manager;
}

void PlaylistManager::setProfileManager(ProfileManager* profileManager)
{
    profileManager_ = profileManager;
}

// --- Store

void PlaylistManager::observeStore()
{
    const std::function<void(const PlaylistsStore&, const PlaylistsStore&)> deliver =
        [this](const PlaylistsStore&, const PlaylistsStore& stored) {
            // Delivered on a later turn, as every outside change is.
            QPointer<PlaylistManager> self(this);
            const QList<Playlist> playlists = stored.playlists;
            QTimer::singleShot(0, this, [self, playlists] {
                if (self) {
                    self->setPlaylists(playlists);
                }
            });
        };
    suite_.observe(storeKey(), this, deliver, true);
}

bool PlaylistManager::persist(const PlaylistsChange& change)
{
    QList<Playlist> written;
    try {
        const bool stored = suite_.updateIf(storeKey(), [&](PlaylistsStore& store) {
            if (!change(store.playlists)) {
                return false;
            }
            written = store.playlists;
            return true;
        });
        if (!stored) {
            return false;
        }
    } catch (const PreferencesError& error) {
        AppLogger::error(QStringLiteral("PlaylistManager: failed to store playlists: ") +
                         error.localizedDescription());
        emit storeFailed(error.localizedDescription());
        throw;
    }
    setPlaylists(written);
    return true;
}

bool PlaylistManager::persistOrLog(const PlaylistsChange& change)
{
    try {
        return persist(change);
    } catch (const PreferencesError&) {
        return false; // logged and announced
    }
}

void PlaylistManager::setPlaylists(const QList<Playlist>& playlists)
{
    playlists_ = playlists;
    emit playlistsChanged(playlists_);
    updateAllPlaylists();
}

void PlaylistManager::updateAllPlaylists()
{
    allPlaylists_ = QList<Playlist>{favoritesPlaylist_} + playlists_;
    emit allPlaylistsChanged(allPlaylists_);
}

PlayerConfiguration PlaylistManager::readConfiguration() const
{
    return suite_.get(configKey());
}

bool PlaylistManager::updateConfiguration(const std::function<bool(PlayerConfiguration&)>& change)
{
    try {
        return playerManager_.updateStoredConfigurationIf(change);
    } catch (const PreferencesError& error) {
        AppLogger::error(QStringLiteral("PlaylistManager: failed to store the player configuration: ") +
                         error.localizedDescription());
        return false;
    }
}

// --- Whole playlists

Playlist PlaylistManager::create(const QString& name, const std::optional<QImage>& artwork)
{
    Playlist playlist(name, {});
    if (artwork) {
        playlist.artworkURL = writeArtwork(*artwork, playlist);
    }
    try {
        persist([&](QList<Playlist>& playlists) {
            playlists.append(playlist);
            return true;
        });
    } catch (const PreferencesError&) {
        removeArtworkFile(playlist.artworkURL);
        throw;
    }
    Analytics::track(QStringLiteral("playlist_created"));
    AppLogger::info(
        QStringLiteral("PlaylistManager: created playlist '%1' id=%2").arg(name, fullId(playlist.id)));
    return playlist;
}

void PlaylistManager::rename(Playlist playlist, const QString& name)
{
    if (playlist.id == favoritesPlaylistID) {
        return;
    }
    persistOrLog([&](QList<Playlist>& playlists) {
        Playlist* stored = find(playlists, playlist.id);
        if (stored) {
            stored->name = name;
        }
        return stored != nullptr;
    });
    AppLogger::info(
        QStringLiteral("PlaylistManager: renamed playlist %1 to '%2'").arg(fullId(playlist.id), name));
}

void PlaylistManager::setFavorite(bool isFavorite, Playlist playlist)
{
    if (playlist.id == favoritesPlaylistID) {
        return;
    }
    persistOrLog([&](QList<Playlist>& playlists) {
        Playlist* stored = find(playlists, playlist.id);
        if (stored) {
            stored->isFavorite = isFavorite;
        }
        return stored != nullptr;
    });
    AppLogger::info(
        QStringLiteral("PlaylistManager: set favorite=%1 for playlist %2")
            .arg(isFavorite ? QStringLiteral("true") : QStringLiteral("false"), fullId(playlist.id)));
}

void PlaylistManager::duplicate(Playlist playlist)
{
    if (playlist.id == favoritesPlaylistID) {
        return;
    }
    Playlist copy(playlist.name + QStringLiteral(" Copy"), playlist.items);
    // The copy gets a file of its own, so clearing either artwork keeps the other's.
    if (playlist.artworkURL) {
        const QImage image(playlist.artworkURL->toLocalFile());
        copy.artworkURL = image.isNull() ? std::nullopt : writeArtwork(image, copy);
    }
    persistOrLog([&](QList<Playlist>& playlists) {
        qsizetype at = playlists.size();
        for (qsizetype i = 0; i < playlists.size(); ++i) {
            if (playlists[i].id == playlist.id) {
                at = i + 1;
                break;
            }
        }
        playlists.insert(at, copy);
        return true;
    });
    AppLogger::info(QStringLiteral("PlaylistManager: duplicated playlist '%1' \u2192 '%2'")
                        .arg(playlist.name, copy.name));
}

void PlaylistManager::setArtwork(const QImage& image, Playlist playlist)
{
    if (playlist.id == favoritesPlaylistID) {
        return;
    }
    const std::optional<QUrl> url = writeArtwork(image, playlist);
    if (!url) {
        return;
    }
    std::optional<QUrl> previous;
    const bool stored = persistOrLog([&](QList<Playlist>& playlists) {
        Playlist* found = find(playlists, playlist.id);
        if (!found) {
            return false;
        }
        previous = found->artworkURL;
        found->artworkURL = url;
        return true;
    });
    if (!stored) {
        QFile::remove(url->toLocalFile());
    } else if (previous != url) {
        removeArtworkFile(previous);
    }
    AppLogger::info(QStringLiteral("PlaylistManager: saved artwork for playlist ") + fullId(playlist.id));
}

void PlaylistManager::clearArtwork(Playlist playlist)
{
    if (playlist.id == favoritesPlaylistID) {
        return;
    }
    removeArtworkFile(playlist.artworkURL);
    persistOrLog([&](QList<Playlist>& playlists) {
        Playlist* stored = find(playlists, playlist.id);
        if (stored) {
            stored->artworkURL.reset();
        }
        return stored != nullptr;
    });
    AppLogger::info(QStringLiteral("PlaylistManager: cleared artwork for playlist ") + fullId(playlist.id));
}

void PlaylistManager::delete_(Playlist playlist)
{
    if (playlist.id == favoritesPlaylistID) {
        return;
    }
    std::optional<QUrl> artwork;
    persistOrLog([&](QList<Playlist>& playlists) {
        if (const Playlist* stored = find(playlists, playlist.id)) {
            artwork = stored->artworkURL;
        }
        playlists.removeIf([&](const Playlist& candidate) { return candidate.id == playlist.id; });
        return true;
    });
    removeArtworkFile(artwork);
    updateConfiguration([&](PlayerConfiguration& configuration) {
        bool replaced = false;
        if (configuration.mirrored.sourcePlaylistId == playlist.id) {
            configuration.mirrored = PlayerQueue::empty();
            replaced = true;
        }
        for (PlayerQueue& queue : configuration.individual) {
            if (queue.sourcePlaylistId == playlist.id) {
                queue = PlayerQueue::empty();
                replaced = true;
            }
        }
        return replaced;
    });
    AppLogger::info(QStringLiteral("PlaylistManager: deleted playlist ") + fullId(playlist.id));
}

std::optional<QUrl> PlaylistManager::writeArtwork(const QImage& image, const Playlist& playlist)
{
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex());
    const QString path =
        QDir(artworkFolder_)
            .filePath(fullId(playlist.id) + QLatin1Char('-') + hash.left(12) + QStringLiteral(".png"));
    try {
        URL::createDirectoryIfNeeded(artworkFolder_);
    } catch (const std::exception& error) {
        AppLogger::error(QStringLiteral("PlaylistManager: cannot create the artwork folder: ") +
                         QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !commitSaveFile(file)) {
        AppLogger::error(
            QStringLiteral("PlaylistManager: cannot write artwork %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}

void PlaylistManager::removeArtworkFile(const std::optional<QUrl>& url) const
{
    // Only files of the artwork folder: a stored URL is outside input.
    if (url && url->isLocalFile() &&
        QFileInfo(url->toLocalFile()).absolutePath() == QFileInfo(artworkFolder_).absoluteFilePath()) {
        QFile::remove(url->toLocalFile());
    }
}

// --- Items

void PlaylistManager::addItem(const PlaylistItem& item, Playlist playlist)
{
    if (playlist.id == favoritesPlaylistID) {
        return;
    }
    persist([&](QList<Playlist>& playlists) {
        Playlist* stored = find(playlists, playlist.id);
        if (stored) {
            stored->items.append(item);
        }
        return stored != nullptr;
    });
    syncActiveQueue(playlist.id, [&](PlayerQueue& queue) { queue.items.append(item); });
    Analytics::track(QStringLiteral("playlist_vistrel_added"),
                     QVariantMap{{QStringLiteral("vistrel_id"), item.vistrelId}});
    AppLogger::info(QStringLiteral("PlaylistManager: added item '%1' to playlist %2")
                        .arg(item.vistrelId, fullId(playlist.id)));
}

void PlaylistManager::removeItem(const PlaylistItem& item, Playlist playlist)
{
    if (playlist.id == favoritesPlaylistID) {
        return;
    }
    persistOrLog([&](QList<Playlist>& playlists) {
        Playlist* stored = find(playlists, playlist.id);
        if (stored) {
            stored->items.removeIf(
                [&](const PlaylistItem& held) { return held.vistrelId == item.vistrelId; });
        }
        return stored != nullptr;
    });
    syncActiveQueue(playlist.id, [&](PlayerQueue& queue) {
        const qsizetype position = firstPosition(queue.items, item.vistrelId);
        if (position < 0) {
            return;
        }
        queue.items.removeAt(position);
        const qint64 index = position < queue.index ? queue.index - 1 : queue.index;
        queue.index = std::max<qint64>(0, std::min<qint64>(index, queue.items.size() - 1));
    });
    AppLogger::info(QStringLiteral("PlaylistManager: removed item '%1' from playlist %2")
                        .arg(item.vistrelId, fullId(playlist.id)));
}

void PlaylistManager::moveItems(const QUuid& playlistId, const QList<int>& offsets, int destination)
{
    if (playlistId == favoritesPlaylistID) {
        if (profileManager_) {
            QCoro::connect(reorderFavorites(profileManager_, offsets, destination), this, [] {});
        }
        return;
    }
    bool outside = false;
    persistOrLog([&](QList<Playlist>& playlists) {
        Playlist* stored = find(playlists, playlistId);
        if (!stored) {
            return false;
        }
        const qsizetype count = stored->items.size();
        outside = offsets.isEmpty() || destination < 0 || destination > count ||
                  std::any_of(offsets.begin(), offsets.end(),
                              [&](int offset) { return offset < 0 || offset >= count; });
        if (outside) {
            return false;
        }
        stored->items = movedOffsets(stored->items, offsets, destination);
        return true;
    });
    if (outside) {
        AppLogger::info(QStringLiteral("PlaylistManager: ignored a move outside the items of playlist ") +
                        fullId(playlistId));
        return;
    }
    const Playlist* published = nullptr;
    for (const Playlist& playlist : playlists_) {
        if (playlist.id == playlistId) {
            published = &playlist;
            break;
        }
    }
    if (!published) {
        return;
    }
    const QList<PlaylistItem> reordered = published->items;
    syncActiveQueue(playlistId,
                    [&](PlayerQueue& queue) { replaceFollowingCurrent(queue, reordered, false); });
    AppLogger::info(QStringLiteral("PlaylistManager: reordered items in playlist ") + fullId(playlistId));
}

// --- Queues

void PlaylistManager::removeItemsMatchingVistrelId(const QString& vistrelId)
{
    persistOrLog([&](QList<Playlist>& playlists) {
        for (Playlist& playlist : playlists) {
            playlist.items.removeIf([&](const PlaylistItem& item) { return item.vistrelId == vistrelId; });
        }
        return true;
    });
    AppLogger::info(QStringLiteral("PlaylistManager: removed all items with vistrelId=%1 from all playlists")
                        .arg(vistrelId));
}

void PlaylistManager::activate(Playlist playlist, std::optional<QUuid> display)
{
    if (playlist.items.isEmpty()) {
        AppLogger::info(QStringLiteral("PlaylistManager: cannot activate empty playlist ") +
                        fullId(playlist.id));
        return;
    }
    const std::optional<QUuid> selected = playerManager_.selectedPlayerID();
    updateConfiguration([&](PlayerConfiguration& configuration) {
        const bool mirrored = configuration.mode == DisplayMode::mirrored;
        std::optional<QUuid> target;
        if (!mirrored) {
            target = display ? display : selected;
            if (!target && !configuration.individual.isEmpty()) {
                target = configuration.individual.firstKey();
            }
        }
        PlayerQueue replaced;
        if (mirrored) {
            replaced = configuration.mirrored;
        } else if (target && configuration.individual.contains(*target)) {
            replaced = configuration.individual.value(*target);
        }
        PlayerQueue queue;
        queue.items = playlist.items;
        queue.playbackMode = replaced.playbackMode;
        queue.isShuffled = replaced.isShuffled;
        if (queue.isShuffled) {
            std::shuffle(queue.items.begin(), queue.items.end(), *QRandomGenerator::global());
        }
        queue.index = 0;
        queue.sourcePlaylistId = playlist.id;
        queue.isDisabled = false;
        configuration.playbackState = PlaybackState::playing;
        if (!mirrored && target) {
            configuration.individual.insert(*target, queue);
        } else {
            configuration.mirrored = queue;
        }
        return true;
    });
    AppLogger::info(QStringLiteral("PlaylistManager: activated playlist '%1' id=%2")
                        .arg(playlist.name, fullId(playlist.id)));
}

void PlaylistManager::previous()
{
    logQueueState(QStringLiteral("previous() called"));
    updateConfiguration([](PlayerConfiguration& configuration) {
        if (configuration.mode == DisplayMode::mirrored) {
            stepBack(configuration.mirrored, configuration.isLooping);
        } else {
            for (PlayerQueue& queue : configuration.individual) {
                if (queue.sourcePlaylistId) {
                    stepBack(queue, configuration.isLooping);
                }
            }
        }
        return true;
    });
    AppLogger::info(QStringLiteral("PlaylistManager: went to previous item"));
    logQueueState(QStringLiteral("previous() after write"));
}

void PlaylistManager::advance()
{
    logQueueState(QStringLiteral("advance() called"));
    QStringList lines;
    updateConfiguration([&](PlayerConfiguration& configuration) {
        lines.clear();
        if (configuration.mode == DisplayMode::mirrored) {
            PlayerQueue& queue = configuration.mirrored;
            healStaleQueue(queue);
            const qint64 old = queue.index;
            stepOn(queue, configuration.isLooping);
            lines.append(
                QStringLiteral("PlaylistManager advance(): mirrored index %1 \u2192 %2, items=%3, looping=%4")
                    .arg(old)
                    .arg(queue.index)
                    .arg(queue.items.size())
                    .arg(configuration.isLooping ? QStringLiteral("true") : QStringLiteral("false")));
        } else {
            for (auto it = configuration.individual.begin(); it != configuration.individual.end(); ++it) {
                PlayerQueue& queue = it.value();
                if (!queue.sourcePlaylistId) {
                    continue;
                }
                healStaleQueue(queue);
                const qint64 old = queue.index;
                stepOn(queue, configuration.isLooping);
                lines.append(
                    QStringLiteral("PlaylistManager advance(): individual[%1] index %2 \u2192 %3, items=%4")
                        .arg(shortId(it.key()))
                        .arg(old)
                        .arg(queue.index)
                        .arg(queue.items.size()));
            }
        }
        return true;
    });
    logLines(lines);
}

void PlaylistManager::healStaleQueue(PlayerQueue& queue)
{
    if (!queue.sourcePlaylistId) {
        return;
    }
    const Playlist* source = nullptr;
    for (const Playlist& playlist : allPlaylists_) {
        if (playlist.id == *queue.sourcePlaylistId) {
            source = &playlist;
            break;
        }
    }
    if (!source || source->items.size() <= queue.items.size()) {
        return;
    }
    AppLogger::info(
        QStringLiteral(
            "PlaylistManager healStaleQueue: queue had %1 items, playlist has %2 \u2014 re-syncing")
            .arg(queue.items.size())
            .arg(source->items.size()));
    replaceFollowingCurrent(queue, source->items, false);
}

void PlaylistManager::syncActiveQueue(const QUuid& playlistId,
                                      const std::function<void(PlayerQueue&)>& transform)
{
    QStringList lines;
    updateConfiguration([&](PlayerConfiguration& configuration) {
        lines.clear();
        if (configuration.mode == DisplayMode::mirrored) {
            PlayerQueue& queue = configuration.mirrored;
            if (queue.sourcePlaylistId == playlistId) {
                const qsizetype old = queue.items.size();
                transform(queue);
                lines.append(
                    QStringLiteral(
                        "PlaylistManager syncActiveQueue: mirrored playlist=%1, items %2 \u2192 %3, index=%4")
                        .arg(shortId(playlistId))
                        .arg(old)
                        .arg(queue.items.size())
                        .arg(queue.index));
            }
        } else {
            for (auto it = configuration.individual.begin(); it != configuration.individual.end(); ++it) {
                PlayerQueue& queue = it.value();
                if (queue.sourcePlaylistId != playlistId) {
                    continue;
                }
                const qsizetype old = queue.items.size();
                transform(queue);
                lines.append(
                    QStringLiteral("PlaylistManager syncActiveQueue: individual[%1] playlist=%2, items %3 "
                                   "\u2192 %4, index=%5")
                        .arg(shortId(it.key()), shortId(playlistId))
                        .arg(old)
                        .arg(queue.items.size())
                        .arg(queue.index));
            }
        }
        if (lines.isEmpty()) {
            lines.append(
                QStringLiteral("PlaylistManager syncActiveQueue: playlist=%1 not active, no queue updated")
                    .arg(shortId(playlistId)));
            return false;
        }
        return true;
    });
    logLines(lines);
}

void PlaylistManager::logQueueState(const QString& context)
{
    const PlayerConfiguration configuration = readConfiguration();
    if (configuration.mode == DisplayMode::mirrored) {
        AppLogger::info(QStringLiteral("PlaylistManager [%1] mirrored: %2")
                            .arg(context, queueState(configuration.mirrored)));
        return;
    }
    for (auto it = configuration.individual.begin(); it != configuration.individual.end(); ++it) {
        AppLogger::info(QStringLiteral("PlaylistManager [%1] individual[%2]: %3")
                            .arg(context, shortId(it.key()), queueState(it.value())));
    }
}

// --- Favorites

void PlaylistManager::observeFavoriteIDs()
{
    if (!profileManager_ || favoritesConnection_) {
        return;
    }
    favoritesConnection_ = connect(profileManager_, &ProfileManager::favoritesChanged, this,
                                   &PlaylistManager::syncFavoritesPlaylist, Qt::QueuedConnection);
    QTimer::singleShot(0, this, &PlaylistManager::syncFavoritesPlaylist);
}

void PlaylistManager::syncFavoritesPlaylist()
{
    const QStringList favorites = profileManager_ ? profileManager_->favorites() : QStringList();
    const QList<PlaylistItem> items = library_ ? library_->playlistItems(favorites) : QList<PlaylistItem>();
    favoritesPlaylist_ = makeFavorites(items);
    emit favoritesPlaylistChanged(favoritesPlaylist_);
    updateAllPlaylists();
    syncActiveQueue(favoritesPlaylistID,
                    [&](PlayerQueue& queue) { replaceFollowingCurrent(queue, items, true); });
}
