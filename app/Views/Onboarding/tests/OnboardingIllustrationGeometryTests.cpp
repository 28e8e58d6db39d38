#include "OnboardingIllustrationGeometry.h"

#include <gtest/gtest.h>

namespace {

using Geometry = OnboardingIllustrationGeometry;

TEST(OnboardingIllustrationGeometryTest, TheIconIsCappedAndTheGlowCoversIt)
{
    EXPECT_DOUBLE_EQ(Geometry::iconSize(300), 198);
    EXPECT_DOUBLE_EQ(Geometry::iconSize(200), 172);
    EXPECT_DOUBLE_EQ(Geometry::glowSize(300, 200), 378.4);
    EXPECT_DOUBLE_EQ(Geometry::glowSize(500, 100), 460);
}

TEST(OnboardingIllustrationGeometryTest, TheAppearanceChangesEveryConstantAtOnce)
{
    Geometry geometry;
    const QVariantList light = geometry.glowStops();
    EXPECT_EQ(light.first().value<QColor>(), QColor::fromRgbF(0.93f, 0.95f, 0.99f));
    EXPECT_TRUE(geometry.glowPlusLighter());
    EXPECT_DOUBLE_EQ(geometry.iconShadowRadius(), 18);
    geometry.setProperty("dark", true);
    EXPECT_EQ(geometry.glowStops().first().value<QColor>(), QColor::fromRgbF(0.05f, 0.06f, 0.10f));
    EXPECT_DOUBLE_EQ(geometry.glowSaturation(), 1.2);
    EXPECT_DOUBLE_EQ(geometry.glowBrightness(), 0);
    EXPECT_DOUBLE_EQ(geometry.glowOpacity(), 0.7);
    EXPECT_FALSE(geometry.glowPlusLighter());
    EXPECT_DOUBLE_EQ(geometry.iconShadowOpacity(), 0.32);
    EXPECT_DOUBLE_EQ(geometry.iconShadowOffset(), 12);
}

TEST(OnboardingIllustrationGeometryTest, CardsOutsideTheRowAreMoonriseAndNeverSelected)
{
    struct Case {
        int index;
        QString title;
    };
    for (const Case& test : {Case{-1, "Moonrise"}, Case{0, "Moonrise"}, Case{1, "Japanese Garden"},
                             Case{2, "Cosmic Void"}, Case{3, "Moonrise"}}) {
        SCOPED_TRACE(test.index);
        EXPECT_EQ(Geometry::cardTitle(test.index), test.title);
        EXPECT_EQ(Geometry::cardStops(test.index).size(), 3);
    }
    EXPECT_EQ(Geometry::cardStops(7), Geometry::cardStops(0));
    for (const int selected : {-1, 3}) {
        for (int card = 0; card < 3; ++card) {
            EXPECT_FALSE(Geometry::isCardSelected(card, selected));
        }
    }
    EXPECT_TRUE(Geometry::isCardSelected(1, 1));
}

} // namespace
