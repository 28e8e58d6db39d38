#include "ProfileTier.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Tier = ProfileTier::Tier;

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

TEST(ProfileTierTest, theRingClosesWithTheTiersFirstColour)
{
    const struct {
        qint64 points;
        int stops;
    } cases[] = {{0, 3}, {200, 3}, {600, 4}, {1200, 4}, {3000, 6}};
    for (const auto& c : cases) {
        const QList<QColor> ring = ProfileTier::closedRingColors(c.points);
        ASSERT_EQ(ring.size(), c.stops) << c.points;
        EXPECT_EQ(ring.last(), ring.first()) << c.points;
        EXPECT_EQ(ring.mid(0, c.stops - 1), ProfileTier::ringColors(ProfileTier::tier(c.points))) << c.points;
    }
    const QList<QColor> gold = ProfileTier::ringColors(Tier::gold);
    EXPECT_EQ(gold.first(), QColor::fromRgbF(1.0, 0.78, 0.25));
}

} // namespace
