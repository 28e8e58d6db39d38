#include "ManualClock.h"
#include "TieredAvatarGeometry.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Tier = ProfileTier::Tier;
using Geometry = TieredAvatarGeometry;

int dotsOn(const QList<Geometry::Dot>& dots, double radius)
{
    return int(std::count_if(dots.cbegin(), dots.cend(), [&](const Geometry::Dot& dot) {
        return std::abs(std::hypot(dot.offset.x(), dot.offset.y()) - radius) < 1e-9;
    }));
}

TEST(TieredAvatarGeometryTest, eachTierHasItsLayersAndDots)
{
    const struct {
        Tier tier;
        bool auras;
        bool outerRing;
        bool pulses;
        int inner, main, outer;
        double mainFrame;
        std::optional<double> outerFrame;
    } cases[] = {
        {Tier::bronze, false, false, false, 0, 2, 0, 87, std::nullopt},
        {Tier::silver, false, true, false, 2, 3, 0, 87, 95},
        {Tier::gold, true, false, true, 2, 4, 3, 88, std::nullopt},
        {Tier::platinum, true, true, true, 3, 5, 4, 88, 96},
        {Tier::diamond, true, true, true, 4, 6, 5, 89, 97},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ProfileTier::displayName(c.tier).toStdString());
        const Geometry::Style style = Geometry::style(c.tier);
        EXPECT_EQ(style.auras, c.auras);
        EXPECT_EQ(style.outerRing, c.outerRing);
        EXPECT_EQ(Geometry::pulse(c.tier, 2.0) != 1.0, c.pulses);
        EXPECT_DOUBLE_EQ(Geometry::mainRingFrame(c.tier, 80), c.mainFrame);
        if (c.outerFrame) {
            EXPECT_DOUBLE_EQ(Geometry::outerRingFrame(c.tier, 80), *c.outerFrame);
        }
        const QList<Geometry::Dot> dots = Geometry::dots(c.tier, 80, 123);
        EXPECT_EQ(dots.size(), c.inner + c.main + c.outer);
        EXPECT_EQ(dotsOn(dots, 42), c.inner);
        EXPECT_EQ(dotsOn(dots, 52), c.main);
        EXPECT_EQ(dotsOn(dots, 62), c.outer);
    }
    Geometry geometry;
    EXPECT_DOUBLE_EQ(geometry.wideAuraFrame(), 120);
    EXPECT_DOUBLE_EQ(geometry.closeAuraFrame(), 104);
    const Geometry::Style bronze = Geometry::style(Tier::bronze);
    EXPECT_EQ(bronze.shadowOpacity, 0);
    EXPECT_EQ(bronze.shadowRadius, 0);
}

TEST(TieredAvatarGeometryTest, bronzesTwoDotsSitOppositeAndTwinkleOutOfPhase)
{
    const QList<Geometry::Dot> dots = Geometry::dots(Tier::bronze, 80, 30);
    ASSERT_EQ(dots.size(), 2);
    EXPECT_NEAR(dots[0].offset.x(), -dots[1].offset.x(), 1e-9);
    EXPECT_NEAR(dots[0].offset.y(), -dots[1].offset.y(), 1e-9);
    // At 30°, the first dot of the main orbit points 30° clockwise (y down) from the right.
    EXPECT_NEAR(dots[0].offset.x(), 52 * std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(dots[0].offset.y(), 52 * std::sin(M_PI / 6), 1e-9);
    EXPECT_NEAR(dots[0].opacity, 0.3 + 0.2 * std::sin(M_PI / 3), 1e-9);
    EXPECT_NEAR(dots[1].opacity, 0.3 + 0.2 * std::sin(M_PI + M_PI / 3), 1e-9);
    EXPECT_EQ(dots[1].color, ProfileTier::colors(Tier::bronze)[1]);
}

TEST(TieredAvatarGeometryTest, theRotationWrapsAfterFourTurns)
{
    // Diamond turns every 10 s: four turns take 40 s.
    EXPECT_NEAR(Geometry::rotation(Tier::diamond, 39.999), 1439.964, 1e-6);
    EXPECT_DOUBLE_EQ(Geometry::rotation(Tier::diamond, 40), 0);
    EXPECT_DOUBLE_EQ(Geometry::rotation(Tier::diamond, 45), 180);
    EXPECT_DOUBLE_EQ(Geometry::rotation(Tier::bronze, 15), 180);
    EXPECT_NEAR(Geometry::pulse(Tier::gold, M_PI / 1.4), 1.025, 1e-12);
}

TEST(TieredAvatarGeometryTest, theFrameTimerReadsTheClockFromTheReferenceDate)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_DOUBLE_EQ(Geometry::secondsSinceReferenceDate(reference.addSecs(90)), 90);
    ManualClock clock(reference.addMSecs(12500));
    Geometry geometry;
    geometry.setClock(clock);
    geometry.setTierValue(int(Tier::diamond));
    QSignalSpy changed(&geometry, &Geometry::geometryChanged);
    QSignalSpy styleChanged(&geometry, &Geometry::styleChanged);
    geometry.tick();
    EXPECT_DOUBLE_EQ(geometry.seconds(), 12.5);
    EXPECT_DOUBLE_EQ(geometry.rotation(), 450);
    EXPECT_DOUBLE_EQ(geometry.outerRingStartAngle(), 135);
    EXPECT_EQ(changed.count(), 1);
    geometry.tick(); // the same time: nothing to redraw
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(styleChanged.count(), 0); // the time leaves the tier's layers as they are
    geometry.setSize(100);
    EXPECT_EQ(styleChanged.count(), 1);
    geometry.setTierValue(9); // no tier: the last one stays
    EXPECT_EQ(geometry.tierValue(), int(Tier::diamond));
}

} // namespace
