#pragma once

#include "DisplayMode.h"
#include "PlaybackState.h"
#include "PlayerQueue.h"
#include "ScalingMode.h"

#include <QMap>

// The one record both programs share: whether and how wallpapers play, and every queue. It is stored
// and rewritten whole.
struct PlayerConfiguration {
    static constexpr qint64 currentVersion = 8;

    qint64 version = currentVersion;
    PlaybackState playbackState = PlaybackState::stopped;
    DisplayMode mode = DisplayMode::mirrored;
    ScalingMode scalingMode = ScalingMode::fill;
    // Keyed by screen UUID; ordered by UUID, which is the order "the first queue" refers to.
    QMap<QUuid, PlayerQueue> individual;
    PlayerQueue mirrored;
    bool isLooping = true;

    bool operator==(const PlayerConfiguration&) const = default;

    // The source playlist of the queue in use: the mirrored queue's, or the first per-display queue
    // that has one.
    std::optional<QUuid> activeSourcePlaylistId() const;

    QJsonObject toJson() const;
    // Throws DecodingError only for a value that is not an object. Every field that is missing, null or
    // unreadable takes its default; a per-display queue that does not decode, or whose key is not a
    // UUID, is left out on its own. What was left out is listed in `problems`.
    static PlayerConfiguration fromJson(const QJsonValue& value, QStringList* problems = nullptr);
};
