#pragma once

#include "PlayerItemState.h"
#include "ScreenInfo.h"

// One player on one display; its id is the screen's UUID.
struct PlayerItem {
    QUuid id;
    ScreenInfo screen;
    PlayerItemState state;

    // The id is the screen's UUID, or a fresh random one when the screen has none.
    PlayerItem(ScreenInfo screen, PlayerItemState state);

    // Screens are the same when they are the same output, whatever their frames.
    bool operator==(const PlayerItem& other) const
    {
        return id == other.id && screen.name == other.screen.name && state == other.state;
    }
};
