#include "AvatarLayerStack.h"
#include "TieredAvatarGeometry.h"
#include "TieredAvatarRings.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Circle = AvatarRingShapes::Circle;
using Tier = ProfileTier::Tier;

TEST(AvatarRingShapesTest, bandsFadeOverTheFeatherAtBothEdges)
{
    const struct {
        const char* name;
        double inner, outer, feather;
        QList<Circle> expected;
    } cases[] = {
        {"a ring", 41, 43.5, 1, {{40.5, 0}, {41.5, 1}, {43, 1}, {44, 0}}},
        {"a disc", 0, 2, 1, {{0, 1}, {1.5, 1}, {2.5, 0}}},
        {"a disc within the feather", 0, 0.25, 1, {{0, 0.5}, {0.75, 0}}},
        {"a band thinner than the feather", 10, 10.5, 1, {{9.5, 0}, {10.25, 0.5}, {10.25, 0.5}, {11, 0}}},
        {"a half-pixel feather", 41, 43.5, 0.5, {{40.75, 0}, {41.25, 1}, {43.25, 1}, {43.75, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Circle> band = AvatarRingShapes::featheredBand(c.inner, c.outer, c.feather);
        ASSERT_EQ(band.size(), c.expected.size());
        for (qsizetype i = 0; i < band.size(); ++i) {
            EXPECT_DOUBLE_EQ(band[i].radius, c.expected[i].radius) << i;
            EXPECT_DOUBLE_EQ(band[i].alpha, c.expected[i].alpha) << i;
        }
    }
}

TEST(AvatarRingShapesTest, theGradientRunsEvenlyThroughItsStops)
{
    const QList<QColor> stops{QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 0)};
    const struct {
        double turn;
        QColor expected;
    } cases[] = {
        {0, QColor(255, 0, 0)},      {0.25, QColor(128, 0, 128)}, {0.5, QColor(0, 0, 255)},
        {0.75, QColor(128, 0, 128)}, {1, QColor(255, 0, 0)},      {1.5, QColor(255, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        const QColor seen = AvatarRingShapes::gradientAt(stops, c.turn);
        EXPECT_NEAR(seen.red(), c.expected.red(), 1);
        EXPECT_NEAR(seen.blue(), c.expected.blue(), 1);
    }
    EXPECT_EQ(AvatarRingShapes::gradientAt({QColor(1, 2, 3)}, 0.7), QColor(1, 2, 3));
}

TEST(AvatarRingShapesTest, aBlurredDiscKeepsItsMiddleAndHalvesAtItsEdge)
{
    const auto disc = [](double r) { return r <= 50 ? 1.0 : 0.0; };
    const QList<Circle> blurred = AvatarRingShapes::blurred(disc, 2, 0, 70, 0.5);
    ASSERT_EQ(blurred.size(), 141);
    const auto alphaAt = [&](double radius) { return blurred[qsizetype(radius / 0.5)].alpha; };
    EXPECT_NEAR(alphaAt(0), 1, 1e-3);
    EXPECT_NEAR(alphaAt(50), 0.5, 0.05);
    EXPECT_NEAR(alphaAt(56), 0, 0.01);
    EXPECT_DOUBLE_EQ(AvatarRingShapes::blurred(disc, 2, 30, 40, 1).first().radius, 30);
}

TEST(AvatarRingShapesTest, simplifyingKeepsTheCirclesThatShapeTheProfileAndDropsTheFaintEnds)
{
    const struct {
        const char* name;
        QList<Circle> circles;
        QList<double> keptRadii;
    } cases[] = {
        {"a straight fall", {{0, 1}, {1, 0.75}, {2, 0.5}, {3, 0.25}, {4, 0}}, {0, 4}},
        {"a bend", {{0, 1}, {1, 1}, {2, 1}, {3, 0.5}, {4, 0}}, {0, 2, 4}},
        {"faint at both ends", {{0, 0}, {1, 0}, {2, 0}, {3, 0.5}, {4, 0}, {5, 0}, {6, 0}}, {2, 3, 4}},
        {"nothing to show", {{0, 0}, {1, 0.001}, {2, 0}}, {}},
        {"one circle", {{3, 0.5}}, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<double> radii;
        for (const Circle& circle : AvatarRingShapes::simplified(c.circles, 1.0 / 255)) {
            radii.append(circle.radius);
        }
        EXPECT_EQ(radii, c.keptRadii);
    }
}

TEST(TieredAvatarRingsTest, eachTierDrawsItsLayersAtTheirSizes)
{
    const struct {
        Tier tier;
        bool auras;
        std::optional<double> outerRingEdge; // the outer ring's outer radius
        double ringEdge;                     // the main ring's outer radius
        bool shadow;
        int dots;
    } cases[] = {
        {Tier::bronze, false, std::nullopt, 43.5, false, 2}, {Tier::silver, false, 47.5, 43.5, true, 5},
        {Tier::gold, true, std::nullopt, 44, true, 9},       {Tier::platinum, true, 48, 44, true, 12},
        {Tier::diamond, true, 48.5, 44.5, true, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ProfileTier::displayName(c.tier).toStdString());
        TieredAvatarGeometry geometry;
        geometry.setTierValue(int(c.tier));
        geometry.setSeconds(3);

        const TieredAvatarRings::Shapes shapes = TieredAvatarRings::shapes(geometry, 1);
        EXPECT_EQ(!shapes.auras.isEmpty(), c.auras);
        if (c.auras) {
            EXPECT_LE(shapes.auras.last().radius, 60 + 1e-3); // within the wide aura's frame of 120
        }
        EXPECT_EQ(!shapes.outerRing.isEmpty(), c.outerRingEdge.has_value());
        if (c.outerRingEdge) {
            EXPECT_NEAR(shapes.outerRing.last().radius, *c.outerRingEdge + 0.5, 1e-4);
        }
        EXPECT_NEAR(shapes.mainRing.last().radius, c.ringEdge + 0.5, 1e-4);
        // The shadow reaches past the ring's feathered edge.
        EXPECT_EQ(!shapes.shadow.isEmpty() && shapes.shadow.last().radius > c.ringEdge + 0.5 + 1e-4,
                  c.shadow);

        // A quarter turn on, the main ring's gradient starts below the centre: on the right is its last
        // quarter's start.
        geometry.setSeconds(TieredAvatarGeometry::style(c.tier).turnPeriod / 4);
        const QList<AvatarLayerStack::Layer> layers = TieredAvatarRings::layers(shapes, geometry);
        ASSERT_EQ(layers.size(), 4);
        EXPECT_NEAR(layers[0].scale, geometry.pulse(), 1e-9);
        EXPECT_NEAR(layers[2].turn, 90, 1e-9);
        for (const QColor& color : layers[3].stops) {
            EXPECT_NEAR(color.alphaF(), 0.3, 1e-3); // the outer ring's colours at 0.3
        }
        const TieredAvatarRings::Radii radii = TieredAvatarRings::radii(layers, 80);
        EXPECT_DOUBLE_EQ(radii.pictureEdge, 39);
        EXPECT_NEAR(radii.ringsFrom, c.ringEdge - TieredAvatarGeometry::style(c.tier).ringLineWidth - 0.5,
                    1e-4);
        EXPECT_NEAR(radii.ringsTo, c.outerRingEdge.value_or(c.ringEdge) + 0.5, 1e-4);
        EXPECT_LE(radii.reach, 60 * geometry.pulse() + 1e-3);
        EXPECT_GE(radii.reach, radii.ringsTo);

        // The texture: the opaque ring at its middle, in its gradient's colour a quarter of the way round.
        const double from = 35;
        const double to = 65;
        const QImage image = TieredAvatarRings::layerImage(layers, from, to);
        ASSERT_EQ(image.size(), QSize(TieredAvatarRings::textureWidth, 2));
        const auto texel = [&](double along) { return int(along * TieredAvatarRings::textureWidth); };
        const double middle = c.ringEdge - TieredAvatarGeometry::style(c.tier).ringLineWidth / 2;
        const QRgb opacities = image.pixel(texel((middle - from) / (to - from)), 0);
        EXPECT_EQ(qBlue(opacities), 255);
        EXPECT_EQ(qAlpha(opacities), 0); // the outer ring lies further out
        const QRgb beyond = image.pixel(texel((64 - from) / (to - from)), 0); // past the shadow and rings
        EXPECT_EQ(qGreen(beyond) + qBlue(beyond) + qAlpha(beyond), 0);
        const QColor quarter = AvatarRingShapes::gradientAt(ProfileTier::ringColors(c.tier), 0.25);
        const QRgb along = image.pixel(texel(0.25), 1);
        EXPECT_NEAR(qRed(along), quarter.red(), 1);
        EXPECT_NEAR(qGreen(along), quarter.green(), 1);
        EXPECT_NEAR(qBlue(along), quarter.blue(), 1);

        // The shaders' numbers: the turns in turns, the pulse inverted, the row's span.
        const AvatarRingsMaterial::Uniforms values = TieredAvatarRings::uniforms(layers, from, to);
        EXPECT_NEAR(values.mainTurn, 0.25, 1e-6);
        EXPECT_NEAR(values.outerTurn, geometry.outerRingStartAngle() / 360, 1e-6);
        EXPECT_NEAR(values.invPulse, 1 / geometry.pulse(), 1e-6);
        EXPECT_NEAR(values.outerAlpha, 0.3, 1e-3);
        EXPECT_FLOAT_EQ(values.radialFrom, 35);
        EXPECT_FLOAT_EQ(values.radialScale, 1.0f / 30);
        EXPECT_NEAR(values.shadowColor[3], TieredAvatarGeometry::style(c.tier).shadowOpacity, 1e-3);

        // Each dot is a square about its place, in its colour at its opacity.
        const QPointF center(50, 50);
        const QList<AvatarDotsMaterial::Vertex> dots = TieredAvatarRings::dotVertices(geometry, center, 1);
        const QList<TieredAvatarGeometry::Dot> expected =
            TieredAvatarGeometry::dots(c.tier, 80, geometry.rotation());
        ASSERT_EQ(expected.size(), c.dots);
        ASSERT_EQ(dots.size(), 4 * c.dots);
        for (int i = 0; i < c.dots; ++i) {
            const double half = expected[i].diameter / 2 + 1;
            for (int k = 0; k < 4; ++k) {
                const AvatarDotsMaterial::Vertex& corner = dots[4 * i + k];
                EXPECT_NEAR(corner.x - corner.offsetX, center.x() + expected[i].offset.x(), 1e-4);
                EXPECT_NEAR(corner.y - corner.offsetY, center.y() + expected[i].offset.y(), 1e-4);
                EXPECT_NEAR(std::abs(corner.offsetX), half, 1e-4);
                EXPECT_NEAR(std::abs(corner.offsetY), half, 1e-4);
                EXPECT_FLOAT_EQ(corner.radius, float(expected[i].diameter / 2));
                EXPECT_NEAR(corner.a, expected[i].opacity, 1e-3);
                EXPECT_NEAR(corner.r, expected[i].color.redF() * expected[i].opacity, 1e-3);
            }
        }
    }
}

} // namespace
