#include "Preferences.h"
#include "TemporaryFolderTest.h"
#include "VistrelPerformanceIsolation.h"

#include <gtest/gtest.h>

namespace {

class PerformanceIsolationTest : public TemporaryFolderTest {
protected:
    Preferences defaults{QStringLiteral("com.norvane.Vistrel.isolation-test")};
};

using Isolation = VistrelPerformanceIsolation;

} // namespace

TEST_F(PerformanceIsolationTest, TheEnvironmentWinsWholeAndAnEmptyValueCountsAsAbsent)
{
    defaults.setValue(Isolation::modeKey, QStringLiteral("noAtmosphere"));
    struct Case {
        QByteArray environment;
        QString expected;
    };
    for (const Case& c :
         {Case{"", QStringLiteral("noAtmosphere")}, Case{"noCompositing", QStringLiteral("noCompositing")}}) {
        EXPECT_EQ(Isolation::rawModeList(c.environment, defaults), c.expected) << c.environment.data();
    }
    defaults.removeValue(Isolation::modeKey);
    EXPECT_EQ(Isolation::rawModeList("", defaults), QString());
    EXPECT_FALSE(
        Isolation::modeListContains(Isolation::parseModes(QString()), QStringLiteral("noAtmosphere")));
}

TEST_F(PerformanceIsolationTest, ModesSplitAtFiveSeparatorsAndMatchWithoutCase)
{
    EXPECT_EQ(Isolation::parseModes(QStringLiteral(",,noAtmosphere;; flatAtmosphere\tnoCompositing\n")),
              (QStringList{QStringLiteral("noAtmosphere"), QStringLiteral("flatAtmosphere"),
                           QStringLiteral("noCompositing")}));
    // A carriage return or a non-breaking space stays part of its word.
    EXPECT_EQ(Isolation::parseModes(QStringLiteral("a\rb\u00a0c")),
              QStringList{QStringLiteral("a\rb\u00a0c")});
    const QStringList modes{QStringLiteral("noAtmosphere")};
    for (const QString& word : {QStringLiteral("noatmosphere"), QStringLiteral("NOATMOSPHERE")}) {
        EXPECT_TRUE(Isolation::modeListContains(modes, word)) << word.toStdString();
    }
    EXPECT_FALSE(Isolation::modeListContains(modes, QStringLiteral("noAtmosphere,")));
}

TEST_F(PerformanceIsolationTest, FlagsReadTheEnvironmentFirst)
{
    const QString key = Isolation::swiftUIChangesDiagnosticsKey;
    defaults.setValue(key, true);
    struct Case {
        QByteArray environment;
        bool expected;
    };
    for (const Case& c : {Case{"1", true}, Case{"TRUE", true}, Case{"Yes", true}, Case{"oN", true},
                          Case{"2", false}, Case{" on", false}, Case{"off", false}, Case{"", true}}) {
        EXPECT_EQ(Isolation::flag(defaults, key, c.environment), c.expected) << c.environment.data();
    }
    defaults.removeValue(key);
    EXPECT_FALSE(Isolation::flag(defaults, key, ""));
}

TEST_F(PerformanceIsolationTest, TheDiscoverConfigurationReplacesTheListAndReadsOnlyPreferences)
{
    defaults.setValue(Isolation::modeKey, QStringLiteral("noAtmosphere,plainShelves"));
    EXPECT_FALSE(Isolation::isDiscoverDiagnosticsEnabled(defaults));
    Isolation::setDiscoverDiagnosticsEnabled(defaults, true);
    EXPECT_EQ(defaults.value(Isolation::modeKey).toString(), QStringLiteral("diagnoseDiscover"));
    EXPECT_TRUE(defaults.value(Isolation::cardPromotionDiagnosticsKey).toBool());
    EXPECT_FALSE(defaults.value(Isolation::swiftUIChangesDiagnosticsKey).toBool());
    EXPECT_TRUE(Isolation::isDiscoverDiagnosticsEnabled(defaults));

    Isolation::setDiscoverDiagnosticsEnabled(defaults, false);
    EXPECT_FALSE(defaults.value(Isolation::modeKey).isValid());
    EXPECT_FALSE(defaults.value(Isolation::cardPromotionDiagnosticsKey).toBool());
    EXPECT_FALSE(Isolation::isDiscoverDiagnosticsEnabled(defaults));
}

TEST_F(PerformanceIsolationTest, TheProcessKeepsItsFirstReading)
{
    // The cached switches are read here for the first time in this program.
    environment_.set("VISTREL_DISCOVER_PERF_MODE", "diagnoseDiscover");
    environment_.set("VISTREL_CARD_PROMOTION_DIAGNOSTICS", "1");
    environment_.unset("VISTREL_SWIFTUI_CHANGES_DIAGNOSTICS");
    ASSERT_TRUE(Isolation::isModeEnabled(QStringLiteral("DIAGNOSEDISCOVER")));
    // Only the environment says so: the menu's configuration reads the preferences.
    EXPECT_FALSE(Isolation::isDiscoverDiagnosticsEnabled());
    Isolation::setDiscoverDiagnosticsEnabled(false);
    environment_.set("VISTREL_DISCOVER_PERF_MODE", "noAtmosphere");
    EXPECT_TRUE(Isolation::isModeEnabled(QStringLiteral("diagnoseDiscover")));
    EXPECT_EQ(Isolation::modeText(), QStringLiteral("diagnoseDiscover"));
    EXPECT_TRUE(Isolation::isCardPromotionDiagnosticsEnabled());

    // With the changes diagnostics off, neither the message nor the follow-up is called.
    ASSERT_FALSE(Isolation::isSwiftUIChangesDiagnosticsEnabled());
    bool called = false;
    Isolation::logSwiftUIChanges(
        [&] {
            called = true;
            return QString();
        },
        [&] { called = true; });
    EXPECT_FALSE(called);
}
