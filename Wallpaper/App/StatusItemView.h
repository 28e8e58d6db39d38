#pragma once

#include "PlaybackState.h"

#include <QIcon>
#include <QImage>

// The tray icon: a drop, filled while the wallpapers play and outlined otherwise.
class StatusItemView {
public:
    PlaybackState playbackState() const { return playbackState_; }
    // Stores the state only when it differs; true when it did.
    bool setPlaybackState(PlaybackState state);

    // "drop.fill" while playing, "drop" otherwise.
    QString symbolName() const;
    QIcon icon() const;
    static QImage render(PlaybackState state, int size);

private:
    PlaybackState playbackState_ = PlaybackState::stopped;
};
