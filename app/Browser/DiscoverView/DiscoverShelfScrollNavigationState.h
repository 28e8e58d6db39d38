#pragma once

// Where a shelf's scroll stands: its leading card and whether it can move either way.
struct DiscoverShelfScrollNavigationState {
    int visibleIndex = 0;
    bool canNavigateLeft = false;
    bool canNavigateRight = false;

    bool operator==(const DiscoverShelfScrollNavigationState&) const = default;
};
