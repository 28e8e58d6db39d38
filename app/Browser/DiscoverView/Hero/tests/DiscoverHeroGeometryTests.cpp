/*
 * Checks the hero's page arithmetic with tables of inputs and expected results: the sizes derived
 * from its width, the page nearest to a scroll position, and the layers that fade one page into
 * the next. The functions are static and hold no state, so the cases are independent and their
 * order is free.
 */
#include "DiscoverHeroGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(DiscoverHeroGeometry, SpreadAndBleedFollowTheWidthWithinTheirBounds)
{
    // In proportion to 240 at 1000, a width of 600 would give 144 and 2000 would give 480; the
    // bounds make them 180 and 360. A width that is zero, negative or not a number gives 240.
    const QList<std::tuple<double, double>> cases{
        {1000, 240}, {600, 180}, {2000, 360},
        {0, 240},    {-5, 240},  {std::numeric_limits<double>::quiet_NaN(), 240}};
    for (const auto& [width, spread] : cases) {
        EXPECT_DOUBLE_EQ(DiscoverHeroGeometry::spread(width), spread) << width;
        EXPECT_DOUBLE_EQ(DiscoverHeroGeometry::bleed(width), 2 * spread) << width;
    }
}

TEST(DiscoverHeroGeometry, TheNearestPageRoundsHalvesAwayAndClamps)
{
    // The 2.5 case tells rounding away from zero, which gives 3, from rounding to even, which
    // would give 2. Infinity goes to the first page, not the last.
    const QList<std::tuple<double, int>> cases{{-0.3, 0},
                                               {0.49, 0},
                                               {0.5, 1},
                                               {2.5, 3},
                                               {2.49, 2},
                                               {9.7, 4},
                                               {std::numeric_limits<double>::infinity(), 0},
                                               {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& [position, index] : cases) {
        EXPECT_EQ(DiscoverHeroGeometry::nearestPage(position, 5), index) << position;
    }
    EXPECT_FALSE(DiscoverHeroGeometry::nearestPage(1.2, 0));
}

TEST(DiscoverHeroGeometry, TheLayersCrossFadeTheCurrentAndTheNextPage)
{
    using Layer = DiscoverHeroGeometry::Layer;
    const double s = 240;
    const double b = 480;
    struct Case {
        int count;
        double page;
        QList<Layer> layers;
    };
    // At page 1.25 the current layer sits at -480 - 60 = -540 and the next at 180 - 480 = -300,
    // with weights 0.75 and 0.25. The last page has no next layer, while page 0 keeps one at
    // weight 0.
    const QList<Case> cases{
        {5, 1.25, {{1, false, -b - 0.25 * s, 0.75, 0}, {2, true, 0.75 * s - b, 0.25, 1}}},
        {5, 4, {{4, false, -b, 1, 0}}},
        {5, 7, {{4, false, -b, 1, 0}}},
        {5, -0.4, {{0, false, -b, 1, 0}, {1, true, s - b, 0, 1}}},
        {5, std::numeric_limits<double>::quiet_NaN(), {{0, false, -b, 1, 0}, {1, true, s - b, 0, 1}}},
        {1, 0.6, {{0, false, -b, 1, 0}}},
        {0, 0, {}},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(DiscoverHeroGeometry::layers(item.count, item.page, 1000), item.layers)
            << item.count << " pages at " << item.page;
    }
}
