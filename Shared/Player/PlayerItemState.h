#pragma once

#include "PlaylistItem.h"

// What one player should show; no item means nothing to show.
struct PlayerItemState {
    std::optional<PlaylistItem> currentItem;

    bool operator==(const PlayerItemState&) const = default;
};
