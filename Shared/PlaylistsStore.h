#pragma once

#include "Playlist.h"

// The user's playlists, stored together under "playlists".
struct PlaylistsStore {
    QList<Playlist> playlists;

    bool operator==(const PlaylistsStore&) const = default;

    QJsonObject toJson() const;
    // "playlists" is required (DecodingError). A playlist that does not decode is left out on its own
    // and listed in `problems`.
    static PlaylistsStore fromJson(const QJsonValue& value, QStringList* problems = nullptr);
};
