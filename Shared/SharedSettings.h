#pragma once

#include "ClientInfoBridge.h"
#include "DictionaryBridge.h"
#include "PlayerConfiguration.h"
#include "PlaylistsStore.h"
#include "Preferences.h"

// The app-group suite both programs share, and its keys. Each key is made once per process, on first
// use; opening the suite registers every key's default in it.
class SharedSettings {
public:
    SharedSettings() = delete;

    using PlayerConfigurationKey =
        Preferences::Key<PlayerConfiguration, DictionaryBridge<PlayerConfiguration>>;
    using PlaylistsKey = Preferences::Key<PlaylistsStore, DictionaryBridge<PlaylistsStore>>;
    using ClientInfoKey = Preferences::Key<std::optional<BundleInfo>, ClientInfoBridge>;

    static QString suiteName();
    // The suite, opened on first use; its problems go to the logger.
    static Preferences& suite();
    // Registers every key's default in `preferences` (the suite, or a test's own object of it).
    static void registerDefaults(Preferences& preferences);

    static const PlayerConfigurationKey& playerConfiguration();
    static const PlaylistsKey& playlists();
    static const ClientInfoKey& clientInfo();
    static const Preferences::Key<std::optional<QString>>& error();
    static const Preferences::Key<bool>& autoSetWallpaper();
    static const Preferences::Key<bool>& enableAerialCreation();
    static const Preferences::Key<bool>& forceLegacyAerials();
    static const Preferences::Key<bool>& debugWallpaper();
    static const Preferences::Key<bool>& daemonConnected();
    static const Preferences::Key<bool>& enableBetaFeatures();
};
