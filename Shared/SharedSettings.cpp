#include "SharedSettings.h"

#include "AppLogger.h"

QString SharedSettings::suiteName()
{
    return QStringLiteral("HT4NR8PWB3.group.com.norvane.Vistrel");
}

Preferences& SharedSettings::suite()
{
    static Preferences& suite = []() -> Preferences& {
        Preferences::setProblemHandler([](const QString& message) { AppLogger::warning(message); });
        Preferences& preferences = Preferences::forDomain(suiteName());
        registerDefaults(preferences);
        return preferences;
    }();
    return suite;
}

void SharedSettings::registerDefaults(Preferences& preferences)
{
    preferences.registerDefault(playerConfiguration());
    preferences.registerDefault(playlists());
    preferences.registerDefault(clientInfo());
    preferences.registerDefault(error());
    preferences.registerDefault(autoSetWallpaper());
    preferences.registerDefault(enableAerialCreation());
    preferences.registerDefault(forceLegacyAerials());
    preferences.registerDefault(debugWallpaper());
    preferences.registerDefault(daemonConnected());
    preferences.registerDefault(enableBetaFeatures());
}

const SharedSettings::PlayerConfigurationKey& SharedSettings::playerConfiguration()
{
    static const PlayerConfigurationKey key{QStringLiteral("playerConfiguration"), PlayerConfiguration()};
    return key;
}

const SharedSettings::PlaylistsKey& SharedSettings::playlists()
{
    static const PlaylistsKey key{QStringLiteral("playlists"), PlaylistsStore()};
    return key;
}

const SharedSettings::ClientInfoKey& SharedSettings::clientInfo()
{
    static const ClientInfoKey key{QStringLiteral("clientInfo"), std::nullopt};
    return key;
}

const Preferences::Key<std::optional<QString>>& SharedSettings::error()
{
    static const Preferences::Key<std::optional<QString>> key{QStringLiteral("error"), std::nullopt};
    return key;
}

#define VISTREL_BOOLEAN_KEY(name, value)                                                                     \
    const Preferences::Key<bool>& SharedSettings::name()                                                     \
    {                                                                                                        \
        static const Preferences::Key<bool> key{QStringLiteral(#name), value};                               \
        return key;                                                                                          \
    }

VISTREL_BOOLEAN_KEY(autoSetWallpaper, true)
VISTREL_BOOLEAN_KEY(enableAerialCreation, true)
VISTREL_BOOLEAN_KEY(forceLegacyAerials, false)
VISTREL_BOOLEAN_KEY(debugWallpaper, false)
VISTREL_BOOLEAN_KEY(daemonConnected, false)
VISTREL_BOOLEAN_KEY(enableBetaFeatures, false)
