#include "AerialTestSupport.h"
#include "PropertyList.h"
#include "TemporaryFolderTest.h"
#include "WallpaperManager.h"

#include <gtest/gtest.h>

namespace {

using Classification = WallpaperExternalChangeClassification;
using Snapshot = WallpaperConfigurationSnapshot;

QVariantMap content(const QVariantList& choices)
{
    return {{QStringLiteral("Content"), QVariantMap{{QStringLiteral("Choices"), choices}}}};
}

QVariantList aerial(const QString& id)
{
    return {WallpaperManager::aerialChoice(id)};
}

QVariantList provider(const QString& name)
{
    return {QVariantMap{{QStringLiteral("Provider"), name}, {QStringLiteral("Configuration"), QByteArray()}}};
}

QVariantMap linkedEntry(const QString& id)
{
    return {{QStringLiteral("Type"), QStringLiteral("linked")},
            {QStringLiteral("Linked"), content(aerial(id))}};
}

QVariantMap individualEntry(const QString& desktop, const QString& idle)
{
    return {{QStringLiteral("Type"), QStringLiteral("individual")},
            {QStringLiteral("Desktop"), content(aerial(desktop))},
            {QStringLiteral("Idle"), content(aerial(idle))}};
}

QVariantMap root(const QVariant& allSpaces, const QVariant& systemDefault, const QVariantMap& displays,
                 const QVariantMap& spaces = {})
{
    return {{QStringLiteral("AllSpacesAndDisplays"), allSpaces},
            {QStringLiteral("SystemDefault"), systemDefault},
            {QStringLiteral("Displays"), displays},
            {QStringLiteral("Spaces"), spaces}};
}

Snapshot showing(const QMap<QString, QSet<QString>>& displays)
{
    Snapshot snapshot;
    snapshot.displayCount = displays.size();
    snapshot.displayAerialIDs = displays;
    return snapshot;
}

} // namespace

TEST(WallpaperClassificationTests, RulesApplyInTheirOrder)
{
    const QMap<QString, QString> wanted{{"D1", "a"}};
    const QString ambiguous =
        "Ambiguous external wallpaper change repeated or occurred outside a Vistrel write window";
    Snapshot withProviders = showing({{"D1", {"x"}}});
    withProviders.nonVistrelProviders = {"z.provider", "a.provider"};
    // D1 shows b while the staged a is still named on D2.
    const Snapshot stale = showing({{"D1", {"b"}}, {"D2", {"a"}}});

    struct Case {
        const char* name;
        Snapshot snapshot;
        QMap<QString, QString> screens;
        QSet<QString> known;
        QSet<QString> valid;
        bool active;
        bool recent;
        bool ambiguousRetry;
        Classification expected;
    };
    const QList<Case> cases{
        {"1 nothing wanted",
         Snapshot::unreadableSnapshot(),
         {},
         {"a"},
         {},
         true,
         true,
         false,
         Classification::expectedState()},
        {"2 matches even when inactive",
         showing({{"D1", {"a"}}}),
         wanted,
         {"a"},
         {},
         false,
         false,
         false,
         Classification::expectedState()},
        {"3 inactive",
         showing({{"D1", {"b"}}}),
         wanted,
         {"a"},
         {},
         false,
         false,
         false,
         Classification::likelyUserIntent("Vistrel playback or Lock Screen Support is inactive")},
        {"4 unreadable after a write",
         Snapshot::unreadableSnapshot(),
         wanted,
         {"a"},
         {},
         true,
         true,
         false,
         Classification::likelySystemRewrite("Index.plist became unreadable shortly after a Vistrel write")},
        {"5 unreadable otherwise",
         Snapshot::unreadableSnapshot(),
         wanted,
         {"a"},
         {},
         true,
         false,
         false,
         Classification::likelyUserIntent("Index.plist is unreadable outside a recent Vistrel write window")},
        {"6 empty or default shape",
         Snapshot(),
         wanted,
         {"a"},
         {"a"},
         true,
         false,
         false,
         Classification::likelySystemRewrite("Index.plist reverted to an empty/default shape")},
        {"7 outside providers, before absent ids",
         withProviders,
         wanted,
         {"a"},
         {"a"},
         true,
         true,
         false,
         Classification::likelyUserIntent(
             "Wallpaper provider changed outside Vistrel: a.provider, z.provider")},
        {"8 ids absent from the manifest",
         showing({{"D1", {"c", "b"}}}),
         wanted,
         {"a"},
         {"a"},
         true,
         true,
         false,
         Classification::likelySystemRewrite(
             "Index.plist references aerial IDs absent from active manifest: b, c")},
        {"8 skipped without a manifest",
         showing({{"D1", {"x"}}}),
         wanted,
         {},
         {},
         true,
         false,
         false,
         Classification::likelyUserIntent(ambiguous)},
        {"9 nothing staged, just written",
         showing({{"D1", {"x"}}}),
         wanted,
         {},
         {"x"},
         true,
         true,
         false,
         Classification::likelySystemRewrite(
             "Ambiguous wallpaper rewrite occurred shortly after a Vistrel write")},
        {"10 nothing staged, repeated",
         showing({{"D1", {"x"}}}),
         wanted,
         {},
         {"x"},
         true,
         true,
         true,
         Classification::likelyUserIntent(ambiguous)},
        {"11 staged ids gone after a write",
         showing({{"D1", {"x"}}}),
         wanted,
         {"a"},
         {"a", "x"},
         true,
         true,
         true,
         Classification::likelySystemRewrite(
             "Vistrel assets are staged but Index.plist stopped referencing them after a recent write")},
        {"12 staged ids gone otherwise",
         showing({{"D1", {"x"}}}),
         wanted,
         {"a"},
         {"a", "x"},
         true,
         false,
         false,
         Classification::likelyUserIntent(ambiguous)},
        {"13 stale after one repair",
         stale,
         wanted,
         {"a"},
         {"a", "b"},
         true,
         false,
         true,
         Classification::likelyUserIntent(
             "Index.plist changed away from Vistrel's desired asset after one repair")},
        {"14 stale",
         stale,
         wanted,
         {"a"},
         {"a", "b"},
         true,
         false,
         false,
         Classification::likelySystemRewrite("Index.plist references stale Vistrel asset IDs")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Classification got = WallpaperManager::classifyExternalChange(
            c.snapshot, c.screens, c.known, c.valid, c.active, true, c.recent, c.ambiguousRetry, false);
        EXPECT_EQ(got.description().toStdString(), c.expected.description().toStdString());
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_NE(Classification::likelySystemRewrite("same"), Classification::likelyUserIntent("same"));
}

TEST(WallpaperConfigurationTests, MatchingFollowsTheSystemsShapes)
{
    const QVariantMap otherSpace{{"S1", QVariantMap{{"Displays", QVariantMap{{"D1", linkedEntry("b")}}}}}};
    struct Case {
        const char* name;
        QVariantMap plist;
        QMap<QString, QString> expected;
        bool version27;
        bool matches;
    };
    const QList<Case> cases{
        {"linked display entries under a $null top",
         root("$null", QVariantMap(), {{"D1", linkedEntry("a")}, {"D2", linkedEntry("b")}}),
         {{"D1", "a"}, {"D2", "b"}},
         false,
         true},
        {"27, one aerial shown at the top wins over the displays",
         root(individualEntry("a", "a"), individualEntry("a", "a"),
              {{"D1", individualEntry("b", "b")}, {"D2", individualEntry("b", "b")}}),
         {{"D1", "a"}, {"D2", "a"}},
         true,
         true},
        {"27, one aerial needs SystemDefault too",
         root(individualEntry("a", "a"), QVariantMap(), {{"D1", individualEntry("a", "a")}}),
         {{"D1", "a"}},
         true,
         false},
        {"a space's own entry for the display counts",
         root("$null", QVariantMap(), {{"D1", linkedEntry("a")}}, otherSpace),
         {{"D1", "a"}},
         false,
         false},
        {"nothing expected", QVariantMap(), {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot snapshot = WallpaperManager::makeConfigurationSnapshot(c.plist, 10, c.version27);
        EXPECT_EQ(WallpaperManager::configurationMatches(snapshot, c.expected, c.version27), c.matches);
    }
}

TEST(WallpaperConfigurationTests, ExtractionRules)
{
    // "individual" looks only at its Desktop record; another type prefers Linked over Idle.
    QVariantMap individualWithoutDesktop{{"Type", "individual"}, {"Linked", content(aerial("a"))}};
    EXPECT_TRUE(WallpaperManager::desktopAerialIDs(individualWithoutDesktop).isEmpty());
    QVariantMap linked = linkedEntry("a");
    linked.insert("Idle", content(aerial("idle-only")));
    EXPECT_EQ(WallpaperManager::desktopAerialIDs(linked), QSet<QString>{"a"});

    const QVariantMap plist =
        root(QVariantMap{{"Desktop", content(provider("default") + aerial("a"))}}, QVariantMap(),
             {{"D1", linked}}, {{"S1", QVariantMap{{"Default", content(provider("com.other.photos"))}}}});
    const Snapshot before27 = WallpaperManager::makeConfigurationSnapshot(plist, 5, false);
    EXPECT_TRUE(before27.referencedAerialIDs.isEmpty());
    EXPECT_EQ(before27.nonVistrelProviders, QSet<QString>{"com.other.photos"});
    const Snapshot on27 = WallpaperManager::makeConfigurationSnapshot(plist, 5, true);
    EXPECT_TRUE(on27.referencedAerialIDs.contains("idle-only"));
    EXPECT_TRUE(on27.allReferencedAerialIDs().contains("idle-only"));

    // A root of another type is an empty store; a missing store is unreadable and no empty shape.
    Snapshot fromArray = WallpaperManager::makeConfigurationSnapshot(QVariantMap(), 42, false);
    EXPECT_EQ(fromArray.dataSize, 42);
    EXPECT_TRUE(fromArray.isEmptyOrDefaultShape());
    EXPECT_FALSE(Snapshot::unreadableSnapshot().isEmptyOrDefaultShape());
}

class WallpaperStoreReadingTest : public TemporaryFolderTest {
protected:
    WallpaperManager manager() const
    {
        AerialEnvironment environment;
        environment.systemRoot = path("system");
        return WallpaperManager(environment);
    }
};

TEST_F(WallpaperStoreReadingTest, StoreFileStates)
{
    const WallpaperManager store = manager();
    const QMap<QString, QString> wanted{{"D1", "a"}};
    EXPECT_FALSE(store.isConfiguredForAerials(wanted));
    EXPECT_EQ(store.configurationSnapshot(), Snapshot::unreadableSnapshot());
    EXPECT_EQ(store.configurationSummary(wanted), "Index.plist missing at " + store.storePath());

    writeBytes(store.storePath(), "not a property list");
    EXPECT_TRUE(store.configurationSnapshot().unreadable);
    EXPECT_TRUE(store.configurationSummary(wanted).startsWith("Index.plist unreadable at " +
                                                              store.storePath() + ": "));

    writeBytes(store.storePath(), PropertyList::toData(QVariantList{1, 2}, PropertyList::Format::binary));
    const Snapshot array = store.configurationSnapshot();
    EXPECT_FALSE(array.unreadable);
    EXPECT_GT(array.dataSize, 0);
    EXPECT_TRUE(array.isEmptyOrDefaultShape());

    writeBytes(store.storePath(),
               PropertyList::toData(
                   root("$null", QVariantMap(), {{"D1", linkedEntry("a")}, {"D2", linkedEntry("b")}}),
                   PropertyList::Format::binary));
    EXPECT_FALSE(store.isConfiguredForAerials({}));
    EXPECT_TRUE(store.isConfiguredForAerials(wanted));
    EXPECT_FALSE(store.isConfiguredForAerials({{"D1", "b"}}));
    const QString summary = store.configurationSummary({{"D2", "a"}, {"D1", "a"}});
    EXPECT_TRUE(
        summary.endsWith("displays=[D1=a; D2=b], spaces=[], expected=[D1:expected=a,actual=a,spaces=none,"
                         "matches=true; D2:expected=a,actual=b,spaces=none,matches=false]"))
        << summary.toStdString();
}
