#pragma once

#include "PlaylistItem.h"

#include <optional>

class Bundle;
class Preferences;

// The sample vistrel the client's bundle carries, for a first run with nothing configured.
class SampleVistrel {
public:
    SampleVistrel() = delete;

    // The bundle's sample; nothing when its files are missing.
    static std::optional<PlaylistItem> item(const Bundle& bundle);
    // When the suite holds no player configuration yet, stores one that plays the sample on every
    // screen; true when it did.
    static bool playIfUnconfigured(Preferences& suite, const Bundle& bundle);
};
