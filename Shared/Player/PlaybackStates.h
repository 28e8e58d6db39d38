#pragma once

#include "PlaybackState.h"

#include <QHash>
#include <QJsonObject>
#include <QUuid>

// The playback state of every display. Kept for the shared model; nothing stores it yet.
struct PlaybackStates {
    QHash<QUuid, PlaybackState> displays;
    PlaybackState mirrored = PlaybackState::playing;

    static const PlaybackStates& empty();

    bool operator==(const PlaybackStates&) const = default;

    QJsonObject toJson() const;
    // "displays" and "mirrored" are both required.
    static PlaybackStates fromJson(const QJsonValue& value, const QString& codingPath = {});
};
