#include "AppSettings.h"

#include "AppLogger.h"
#include "BundledDefaultVistrelSeeder.h"
#include "Library.h"

QString AppSettings::domainName()
{
    return QStringLiteral("com.norvane.Vistrel");
}

Preferences& AppSettings::defaults()
{
    static Preferences& domain = []() -> Preferences& {
        Preferences::setProblemHandler([](const QString& message) { AppLogger::warning(message); });
        Preferences& preferences = Preferences::forDomain(domainName());
        registerDefaults(preferences);
        return preferences;
    }();
    return domain;
}

void AppSettings::registerDefaults(Preferences& preferences)
{
    preferences.registerDefault(lastWindowFrame());
    preferences.registerDefault(onboardingCompleted());
    preferences.registerDefault(interests());
    preferences.registerDefault(pendingInterestsSync());
    preferences.registerDefault(browseSelectedCategories());
    preferences.registerDefault(browseSelectedResolutions());
    preferences.registerDefault(browseSelectedFormats());
    preferences.registerDefault(browseSelectedColors());
    preferences.registerDefault(browseSelectedMotionLevels());
    preferences.registerDefault(browseSortOption());
    preferences.registerDefault(profilePoints());
    preferences.registerDefault(enableTagBlocking());
    preferences.registerDefault(blockedTags());
    preferences.registerDefault(librarySelectedSection());
    preferences.registerDefault(librarySelectedItemIdsBySection());
    preferences.registerDefault(removedDefaultVistrelIds());
    preferences.registerDefault(pendingProfileLibraryRemovalIds());
    preferences.registerDefault(showSidebar());
}

// Each key is a function-local constant, made on first use.
#define VISTREL_APP_KEY(type, name, value)                                                                   \
    const type& AppSettings::name()                                                                          \
    {                                                                                                        \
        static const type key{QStringLiteral(#name), value};                                                 \
        return key;                                                                                          \
    }

VISTREL_APP_KEY(AppSettings::WindowFrameKey, lastWindowFrame, std::nullopt)
VISTREL_APP_KEY(Preferences::Key<qint64>, onboardingCompleted, 0)
VISTREL_APP_KEY(AppSettings::RawSetKey<VistrelInterest>, interests, {})
VISTREL_APP_KEY(Preferences::Key<bool>, pendingInterestsSync, false)
VISTREL_APP_KEY(AppSettings::RawSetKey<VistrelCategory>, browseSelectedCategories, {})
VISTREL_APP_KEY(AppSettings::RawSetKey<VistrelResolution>, browseSelectedResolutions, {})
VISTREL_APP_KEY(AppSettings::RawSetKey<VistrelFormat>, browseSelectedFormats, {})
VISTREL_APP_KEY(AppSettings::RawSetKey<FilterColor>, browseSelectedColors, {})
VISTREL_APP_KEY(AppSettings::RawSetKey<MotionLevel>, browseSelectedMotionLevels, {})
using BrowseSortOptionKey = Preferences::Key<BrowseSortOption, JsonRawValueBridge<BrowseSortOption>>;
VISTREL_APP_KEY(BrowseSortOptionKey, browseSortOption, BrowseSortOption::mostRecent)
VISTREL_APP_KEY(Preferences::Key<qint64>, profilePoints, 0)
VISTREL_APP_KEY(Preferences::Key<bool>, enableTagBlocking, false)
VISTREL_APP_KEY(AppSettings::TextSetKey, blockedTags, QSet<QString>{QStringLiteral("anime girl")})
using LibrarySectionKey = Preferences::Key<LibrarySection, RawValueBridge<LibrarySection>>;
VISTREL_APP_KEY(LibrarySectionKey, librarySelectedSection, LibrarySection::all)
using TextDictionaryKey = Preferences::Key<QHash<QString, QString>, TextDictionaryBridge>;
VISTREL_APP_KEY(TextDictionaryKey, librarySelectedItemIdsBySection, {})
VISTREL_APP_KEY(Preferences::Key<bool>, showSidebar, true)

#undef VISTREL_APP_KEY

// The seeder writes this key too; it declares it.
const AppSettings::TextSetKey& AppSettings::removedDefaultVistrelIds()
{
    return BundledDefaultVistrelSeeder::removedDefaultVistrelIds();
}

// The library keeps this key; it declares it.
const AppSettings::TextSetKey& AppSettings::pendingProfileLibraryRemovalIds()
{
    return Library::pendingProfileLibraryRemovalIds();
}
