#include "StandardPreferences.h"

#include "Bundle.h"
#include "Preferences.h"

Preferences& standardPreferences()
{
    return Preferences::forDomain(
        Bundle::main().bundleIdentifier().value_or(QStringLiteral("com.norvane.Vistrel")));
}
