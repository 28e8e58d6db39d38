#include "ScreenExtensions.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace ScreenExtensions;

TEST(ScreenExtensions, IdentityIsStableAndTellsMonitorsApart)
{
    const auto uuid = screenUuid(QStringLiteral("DEL"), QStringLiteral("U2720Q"), QStringLiteral("ABC123"),
                                 QStringLiteral("DP-1"));
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid, screenUuid(QStringLiteral("DEL"), QStringLiteral("U2720Q"), QStringLiteral("ABC123"),
                               QStringLiteral("DP-1")));
    EXPECT_EQ(uuid->version(), QUuid::Sha1);
    // Two identical monitors without serial numbers differ by connector.
    EXPECT_NE(screenUuid(QStringLiteral("DEL"), QStringLiteral("U2720Q"), QString(), QStringLiteral("DP-1")),
              screenUuid(QStringLiteral("DEL"), QStringLiteral("U2720Q"), QString(), QStringLiteral("DP-2")));
    EXPECT_EQ(screenUuid(QString(), QString(), QString(), QString()), std::nullopt);
}

TEST(ScreenExtensions, ParsesOnlyCanonicalIdentityTexts)
{
    const QString upper = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    ASSERT_TRUE(uuidFromString(upper));
    EXPECT_EQ(uuidFromString(upper.toLower()), uuidFromString(upper));
    for (const QString& bad : {QStringLiteral("not a uuid"),
                               QStringLiteral("{3F2504E0-4F89-41D3-9A0C-0305E82C3301}"), QString()}) {
        EXPECT_EQ(uuidFromString(bad), std::nullopt) << bad.toStdString();
    }
}

TEST(ScreenExtensions, BuiltInPanelsByConnector)
{
    for (const char* name : {"eDP-1", "LVDS1", "DSI-1"}) {
        EXPECT_TRUE(isBuiltInOutput(QString::fromLatin1(name))) << name;
    }
    for (const char* name : {"HDMI-1", "DP-2", "VGA-1", "screen"}) {
        EXPECT_FALSE(isBuiltInOutput(QString::fromLatin1(name))) << name;
    }
}

TEST(ScreenExtensions, RefreshRateOfAModeComesFromItsTiming)
{
    EXPECT_DOUBLE_EQ(refreshRate(148500000, 2200, 1125), 60.0);
    EXPECT_NEAR(refreshRate(533250000, 2720, 1481), 132.38, 0.01);
    // A mode without timing reports 0, not nothing.
    EXPECT_EQ(refreshRate(0, 2200, 1125), 0.0);
    EXPECT_EQ(refreshRate(148500000, 0, 1125), 0.0);
    EXPECT_EQ(refreshRate(148500000, 2200, 0), 0.0);
}
