#pragma once

#include "DataStore.h"
#include "PlaylistItem.h"
#include "Vistrel.h"

#include <QString>
#include <QUuid>
#include <optional>

class UserAlerts;

// The user's vistrels on disk under the data root's "Library": thumbnails and preview clips in
// "Thumbnails", videos as published in "Assets", playable copies in ".cache". Every file is named by the
// vistrel's identifier, which must pass validateIdentifier (IdentifierError otherwise). Main thread.
class Library {
public:
    // Creates the three folders; a failure is logged and shown, and the library is made all the same.
    explicit Library(DataStore& dataStore, UserAlerts* alerts = nullptr);

    DataStore& dataStore() const { return dataStore_; }
    QString thumbnailsUrl() const { return thumbnailsUrl_; }
    QString assetsUrl() const { return assetsUrl_; }
    QString cacheDirectory() const { return cacheDirectory_; }

    // Nothing (logged) when no stored vistrel has the identifier or it cannot be read.
    std::optional<PlaylistItem> playlistItem(const QString& identifier);
    // The items of the stored vistrels among the identifiers, in their order, in one fetch; each missing
    // one is logged as by playlistItem().
    QList<PlaylistItem> playlistItems(const QStringList& identifiers);
    PlaylistItem makePlaylistItem(Vistrel& vistrel) const;
    // The thumbnail file as an image address; read when the image is first shown.
    QUrl thumbnailImage(Vistrel& vistrel) const;

    // ID.heic, else ID.jpg when only that exists.
    QString thumbnailURL(const QString& identifier) const;
    // ID-large.heic, else ID_large.heic, else ID_large.jpg, whichever exists first.
    QString largeThumbnailURL(const QString& identifier) const;
    QString largePreviewURL(const QString& identifier) const;
    QString assetURL(const QString& identifier) const;
    QString cachedAssetURL(Vistrel& vistrel) const;

    // Makes sure the playable copy exists: the video unscrambled (verified against its checksum) when its
    // format version is scrambled, else copied. An existing copy is kept only when it has the video's size
    // and is not older. Throws LibraryError, VideoEncryptionError or FileError.
    void prepare(Vistrel& vistrel);

    void play(Vistrel& vistrel, std::optional<QUuid> player = std::nullopt);
    // Throws SimpleError when no stored vistrel has the identifier.
    void play(const QString& identifier, std::optional<QUuid> player = std::nullopt);
    Vistrel* fetchVistrel(const QString& identifier);

private:
    QString file(const QString& folder, const QString& identifier, const QString& suffix) const;
    QString firstExisting(const QString& folder, const QString& identifier,
                          const QStringList& suffixes) const;

    DataStore& dataStore_;
    QString thumbnailsUrl_;
    QString assetsUrl_;
    QString cacheDirectory_;
};
