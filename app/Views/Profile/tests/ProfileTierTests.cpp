#include "ProfileTier.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Tier = ProfileTier::Tier;

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

TEST(ProfileTierTest, pointsFallIntoTiersAtTheirEdges)
{
    const struct {
        qint64 points;
        Tier tier;
    } cases[] = {
        {0, Tier::bronze},     {199, Tier::bronze},    {200, Tier::silver},   {599, Tier::silver},
        {600, Tier::gold},     {1199, Tier::gold},     {1200, Tier::platinum}, {2999, Tier::platinum},
        {3000, Tier::diamond}, {1000000, Tier::diamond},
        // A negative total is the least tier.
        {-1, Tier::bronze},    {std::numeric_limits<qint64>::min(), Tier::bronze},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileTier::tier(c.points), c.tier) << c.points;
    }
}

TEST(ProfileTierTest, rawValuesOutsideTheTiersAreNoTier)
{
    EXPECT_EQ(ProfileTier::fromRaw(0), Tier::bronze);
    EXPECT_EQ(ProfileTier::fromRaw(4), Tier::diamond);
    EXPECT_EQ(ProfileTier::fromRaw(5), std::nullopt);
    EXPECT_EQ(ProfileTier::fromRaw(-1), std::nullopt);
    EXPECT_EQ(ProfileTier::allCases().size(), 5);
}

TEST(ProfileTierTest, eachTierHasItsLabels)
{
    const struct {
        Tier tier;
        const char* name;
        const char* range;
    } cases[] = {{Tier::bronze, "Bronze", "0 - 199"},
                 {Tier::silver, "Silver", "200 - 599"},
                 {Tier::gold, "Gold", "600 - 1,199"},
                 {Tier::platinum, "Platinum", "1,200 - 2,999"},
                 {Tier::diamond, "Diamond", "3,000+"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileTier::displayName(c.tier), QString::fromUtf8(c.name));
        EXPECT_EQ(ProfileTier::pointsRangeLabel(c.tier), QString::fromUtf8(c.range));
    }
}

TEST(ProfileTierTest, theDerivedColourListsFollowThePalette)
{
    EXPECT_EQ(ProfileTier::ringColors(Tier::bronze),
              (QList<QColor>{rgb(0.72, 0.45, 0.20), rgb(0.55, 0.35, 0.22), rgb(0.72, 0.45, 0.20)}));
    const QList<QColor> silver = ProfileTier::colors(Tier::silver);
    EXPECT_EQ(ProfileTier::auroraColors(Tier::silver), (QList<QColor>{silver[0], silver[1], silver[0]}));
    EXPECT_EQ(ProfileTier::auroraColors(Tier::gold), ProfileTier::colors(Tier::gold));
    const QList<QColor> cool{rgb(0.50, 0.60, 0.95), rgb(0.70, 0.55, 0.90), rgb(0.55, 0.70, 0.95)};
    EXPECT_EQ(ProfileTier::accentColors(Tier::diamond), cool);
    EXPECT_EQ(ProfileTier::auroraColors(Tier::diamond), cool);
    EXPECT_EQ(ProfileTier::accentColors(Tier::platinum), ProfileTier::colors(Tier::platinum));

    const struct {
        qint64 points;
        int stops;
    } rings[] = {{0, 3}, {200, 3}, {600, 4}, {1200, 4}, {3000, 6}};
    for (const auto& c : rings) {
        const QList<QColor> ring = ProfileTier::closedRingColors(c.points);
        ASSERT_EQ(ring.size(), c.stops) << c.points;
        EXPECT_EQ(ring.last(), ring.first()) << c.points;
        EXPECT_EQ(ring.mid(0, c.stops - 1), ProfileTier::colors(ProfileTier::tier(c.points))) << c.points;
    }
}

} // namespace
