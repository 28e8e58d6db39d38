#pragma once

#include "Playlist.h"

#include <QUrl>
#include <optional>

// What every playlist view derives the same way from a playlist.
class PlaylistPresentation {
public:
    // The artwork, else the first item's thumbnail, else none.
    static std::optional<QUrl> artworkUrl(const Playlist& playlist);
    // artworkUrl() when it names a local file, else an empty URL: the views read nothing else.
    static QUrl localArtworkUrl(const Playlist& playlist);
    // Only local files reach an image view.
    static QUrl localOnly(const QUrl& url) { return url.isLocalFile() ? url : QUrl(); }
    // "1 vistrel", "0 vistrels", "12 vistrels".
    static QString itemCountText(qsizetype count);
    static bool isFavorites(const Playlist& playlist);
    // `name` without the Unicode space separators, tabs and line breaks at either end.
    static QString trimmedName(const QString& name);
};
