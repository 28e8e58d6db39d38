#pragma once

class Preferences;

// Two toggles of the shared wallpaper settings; no menu item offers them.
class ViewMenuActions {
public:
    ViewMenuActions() = delete;

    // Each writes back the negation of the shared setting and returns the new value, for the item's state.
    static bool toggleAerialCreation(Preferences& suite);
    static bool toggleForceLegacyAerials(Preferences& suite);
};
