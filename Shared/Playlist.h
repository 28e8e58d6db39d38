#pragma once

#include "PlaylistItem.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

// A named, ordered list of items that the user keeps.
struct Playlist {
    QUuid id;
    QString name;
    QList<PlaylistItem> items;
    QDateTime createdAt;
    bool isFavorite = false;
    std::optional<QUrl> artworkURL;

    Playlist() = default;
    // A new playlist: a fresh random id, made now, not a favourite, no artwork.
    Playlist(QString name, QList<PlaylistItem> items);

    bool operator==(const Playlist&) const = default;

    QJsonObject toJson() const;
    // "id", "name", "items" and "createdAt" are required; throws DecodingError. An item that does not
    // decode is left out and listed in `problems` rather than failing the playlist.
    static Playlist fromJson(const QJsonValue& value, const QString& codingPath = {},
                             QStringList* problems = nullptr);
};
