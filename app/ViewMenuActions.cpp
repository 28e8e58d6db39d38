#include "ViewMenuActions.h"

#include "AppLogger.h"
#include "SharedSettings.h"

namespace {

bool toggle(Preferences& suite, const Preferences::Key<bool>& key, const QString& what)
{
    const bool enabled = !suite.get(key);
    suite.set(key, enabled);
    AppLogger::info(what + (enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    return enabled;
}

} // namespace

bool ViewMenuActions::toggleAerialCreation(Preferences& suite)
{
    return toggle(suite, SharedSettings::enableAerialCreation(), QStringLiteral("Aerial creation "));
}

bool ViewMenuActions::toggleForceLegacyAerials(Preferences& suite)
{
    return toggle(suite, SharedSettings::forceLegacyAerials(), QStringLiteral("Force legacy aerials "));
}
