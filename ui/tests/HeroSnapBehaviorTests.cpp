#include "HeroSnapBehavior.h"

#include <gtest/gtest.h>

TEST(HeroSnapBehavior, RestsAtMostOneCellFromWhereTheGestureBegan)
{
    const HeroSnapBehavior snap = HeroSnapBehavior::forCarouselWidth(1000, 5);
    EXPECT_EQ(snap.pageWidth, 700);
    EXPECT_EQ(snap.leadingPadding, 150);
    struct Case {
        const char* name;
        double start, proposed, rest;
    };
    const Case cases[] = {
        {"drag of 250", 850, 1100, 1550},
        {"drag of 200", 850, 1050, 850},
        {"flick past the end", 850, 4000, 1550},
        {"drag of -300", 850, 550, 150},
        {"exactly the threshold", 850, 850 + 700.0 / 3, 850},
        {"between cells, back", 1200, 1200, 850},
        {"between cells, on", 1200, 1500, 1550},
        {"before the start", 150, 100, 150},
        {"far before the start", 150, -500, 150},
        {"beyond the last", 2950, 9999, 2950},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(snap.updateTarget(c.proposed, c.start), c.rest) << c.name;
    }
}

TEST(HeroSnapBehavior, DegenerateTracks)
{
    const HeroSnapBehavior one = HeroSnapBehavior::forCarouselWidth(1000, 1);
    for (const double proposed : {-100.0, 150.0, 5000.0}) {
        EXPECT_EQ(one.updateTarget(proposed, 150), 150);
    }
    EXPECT_EQ((HeroSnapBehavior{700, 0, 150, 1.0 / 3}).updateTarget(1234, 0), 1234);
    EXPECT_EQ((HeroSnapBehavior{0, 5, 150, 1.0 / 3}).updateTarget(1234, 0), 1234);
    EXPECT_EQ((HeroSnapBehavior{-1, 5, 150, 1.0 / 3}).updateTarget(1234, 0), 1234);
    // A zero-width carousel still has cells of 1.
    EXPECT_EQ(HeroSnapBehavior::forCarouselWidth(0, 3).pageWidth, 1);
}

TEST(HeroCarouselScrollMetrics, EveryFieldCounts)
{
    const HeroCarouselScrollMetrics metrics{850, 0, 0};
    EXPECT_EQ(metrics, (HeroCarouselScrollMetrics{850, 0, 0}));
    EXPECT_NE(metrics, (HeroCarouselScrollMetrics{850, 0, 1}));
    EXPECT_NE(metrics, (HeroCarouselScrollMetrics{850, 1, 0}));
    EXPECT_NE(metrics, (HeroCarouselScrollMetrics{851, 0, 0}));
}
