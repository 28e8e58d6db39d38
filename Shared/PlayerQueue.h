#pragma once

#include "PlaybackMode.h"
#include "PlaylistItem.h"

#include <QList>
#include <QUuid>

// What one display, or the mirrored player, plays. `index` is not kept inside `items`: an index
// outside them means there is no current item.
struct PlayerQueue {
    QList<PlaylistItem> items;
    qint64 index = 0;
    std::optional<QUuid> sourcePlaylistId;
    PlaybackMode playbackMode = PlaybackMode::loops(1);
    bool isDisabled = false;
    bool isShuffled = false;

    // No items, index 0, no source playlist, loops(1), enabled, not shuffled.
    static PlayerQueue empty() { return {}; }

    bool operator==(const PlayerQueue&) const = default;

    std::optional<PlaylistItem> currentItem() const;
    void advance(bool looping);
    void goBack(bool looping);

    QJsonObject toJson() const;
    // Throws DecodingError when the value is not an object or "items" is missing or not an array. Any
    // other field that is missing or unreadable takes its default; an item that does not decode is left
    // out, the index following the item it pointed at. What was left out is listed in `problems`.
    static PlayerQueue fromJson(const QJsonValue& value, const QString& codingPath = {},
                                QStringList* problems = nullptr);
};
