#pragma once

#include "Browser/BrowseSortOption.h"
#include "Browser/FilterColor.h"
#include "Browser/LibrarySection.h"
#include "MotionLevel.h"
#include "Preferences.h"
#include "SettingsBridges.h"
#include "StringSetPreferenceBridge.h"
#include "VistrelCategory.h"
#include "VistrelFormat.h"
#include "VistrelInterest.h"
#include "VistrelResolution.h"

// The main application's own settings in its standard domain, and their keys. Each key is made once
// per process, on first use; opening the domain registers every key's default in it.
class AppSettings {
public:
    AppSettings() = delete;

    template <typename E> using RawSetKey = Preferences::Key<std::set<E>, RawValueSetBridge<E>>;
    using WindowFrameKey = Preferences::Key<std::optional<QRectF>, OptionalBridge<QRectF, WindowFrameBridge>>;
    using TextSetKey = Preferences::Key<QSet<QString>, StringSetPreferenceBridge>;

    static QString domainName();
    // The domain, opened on first use; its problems go to the logger.
    static Preferences& defaults();
    // Registers every key's default in `preferences` (the domain, or a test's own object of it).
    static void registerDefaults(Preferences& preferences);

    static const WindowFrameKey& lastWindowFrame();
    static const Preferences::Key<qint64>& onboardingCompleted();
    static const RawSetKey<VistrelInterest>& interests();
    static const Preferences::Key<bool>& pendingInterestsSync();
    static const RawSetKey<VistrelCategory>& browseSelectedCategories();
    static const RawSetKey<VistrelResolution>& browseSelectedResolutions();
    static const RawSetKey<VistrelFormat>& browseSelectedFormats();
    static const RawSetKey<FilterColor>& browseSelectedColors();
    static const RawSetKey<MotionLevel>& browseSelectedMotionLevels();
    static const Preferences::Key<BrowseSortOption, JsonRawValueBridge<BrowseSortOption>>& browseSortOption();
    static const Preferences::Key<qint64>& profilePoints();
    static const Preferences::Key<bool>& enableTagBlocking();
    static const TextSetKey& blockedTags();
    static const Preferences::Key<LibrarySection, RawValueBridge<LibrarySection>>& librarySelectedSection();
    static const Preferences::Key<QHash<QString, QString>, TextDictionaryBridge>&
    librarySelectedItemIdsBySection();
    static const TextSetKey& removedDefaultVistrelIds();
    static const TextSetKey& pendingProfileLibraryRemovalIds();
    // Whether the main window shows its sidebar.
    static const Preferences::Key<bool>& showSidebar();
};
