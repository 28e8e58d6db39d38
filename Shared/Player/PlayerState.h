#pragma once

#include "PlaybackState.h"
#include "PlaylistItem.h"

// A playback state and a current item. Kept for the shared model; nothing stores it yet.
struct PlayerState {
    PlaybackState playbackState = PlaybackState::stopped;
    std::optional<PlaylistItem> currentItem;

    bool operator==(const PlayerState&) const = default;

    QJsonObject toJson() const;
    // Strict: a failure in either field throws DecodingError.
    static PlayerState fromJson(const QJsonValue& value, const QString& codingPath = {});
};
