#include "AvatarLayerStack.h"
#include "TieredAvatarGeometry.h"
#include "TieredAvatarRings.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Circle = AvatarRingMesh::Circle;
using Tier = ProfileTier::Tier;

double radiusOf(const QSGGeometry::ColoredPoint2D& point, QPointF center = {})
{
    return std::hypot(point.x - center.x(), point.y - center.y());
}

double outermost(const AvatarRingMesh& mesh)
{
    double radius = 0;
    for (const auto& point : mesh.vertices()) {
        radius = std::max(radius, radiusOf(point));
    }
    return radius;
}

bool indicesInRange(const AvatarRingMesh& mesh)
{
    return std::all_of(mesh.indices().cbegin(), mesh.indices().cend(),
                       [&](quint16 index) { return index < mesh.vertices().size(); });
}

TEST(AvatarRingMeshTest, bandsFadeOverTheFeatherAtBothEdges)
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
        const QList<Circle> band = AvatarRingMesh::featheredBand(c.inner, c.outer, c.feather);
        ASSERT_EQ(band.size(), c.expected.size());
        for (qsizetype i = 0; i < band.size(); ++i) {
            EXPECT_DOUBLE_EQ(band[i].radius, c.expected[i].radius) << i;
            EXPECT_DOUBLE_EQ(band[i].alpha, c.expected[i].alpha) << i;
        }
    }
}

TEST(AvatarRingMeshTest, theGradientRunsEvenlyThroughItsStops)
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
        const QColor seen = AvatarRingMesh::gradientAt(stops, c.turn);
        EXPECT_NEAR(seen.red(), c.expected.red(), 1);
        EXPECT_NEAR(seen.blue(), c.expected.blue(), 1);
    }
    EXPECT_EQ(AvatarRingMesh::gradientAt({QColor(1, 2, 3)}, 0.7), QColor(1, 2, 3));
}

TEST(AvatarRingMeshTest, aBlurredDiscKeepsItsMiddleAndHalvesAtItsEdge)
{
    const auto disc = [](double r) { return r <= 50 ? 1.0 : 0.0; };
    const QList<Circle> blurred = AvatarRingMesh::blurred(disc, 2, 0, 70, 0.5);
    ASSERT_EQ(blurred.size(), 141);
    const auto alphaAt = [&](double radius) { return blurred[qsizetype(radius / 0.5)].alpha; };
    EXPECT_NEAR(alphaAt(0), 1, 1e-3);
    EXPECT_NEAR(alphaAt(50), 0.5, 0.05);
    EXPECT_NEAR(alphaAt(56), 0, 0.01);
    EXPECT_DOUBLE_EQ(AvatarRingMesh::blurred(disc, 2, 30, 40, 1).first().radius, 30);
}

TEST(AvatarRingMeshTest, simplifyingKeepsTheCirclesThatShapeTheProfileAndDropsTheFaintEnds)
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
        for (const Circle& circle : AvatarRingMesh::simplified(c.circles, 1.0 / 255)) {
            radii.append(circle.radius);
        }
        EXPECT_EQ(radii, c.keptRadii);
    }
}

TEST(AvatarRingMeshTest, circlesAreJoinedInPremultipliedColourClockwiseFromTheRight)
{
    AvatarRingMesh mesh;
    // Four segments: the vertices at 0°, 90° (below, y grows downwards), 180° and 270°.
    const QList<QColor> stops{QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 0)};
    mesh.appendCircles(QPointF(10, 20), {{0, 1}, {4, 0.5}}, stops, 4);
    ASSERT_EQ(mesh.vertices().size(), 1 + 4);
    EXPECT_EQ(mesh.indices().size(), 4 * 3); // a fan about the centre
    EXPECT_TRUE(indicesInRange(mesh));
    const auto& below = mesh.vertices()[2];
    EXPECT_NEAR(below.x, 10, 1e-5);
    EXPECT_NEAR(below.y, 24, 1e-5);
    EXPECT_EQ(below.b, 64); // (0.25 of the way: half blue) at alpha 0.5
    EXPECT_EQ(below.r, 64);
    EXPECT_EQ(below.a, 128);
    const auto& left = mesh.vertices()[3];
    EXPECT_EQ(left.r, 0);
    EXPECT_EQ(left.b, 128);

    mesh.appendCircles({}, {{1, 1}, {2, 1}, {3, 0}}, {QColor(0, 255, 0, 128)}, 8);
    EXPECT_EQ(mesh.vertices().size(), 5 + 3 * 8);
    EXPECT_EQ(mesh.indices().size(), 12 + 2 * 8 * 6);
    EXPECT_TRUE(indicesInRange(mesh));
    EXPECT_EQ(mesh.vertices()[5].g, 128); // already premultiplied by the colour's own alpha
    EXPECT_EQ(mesh.vertices().last().a, 0);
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
        AvatarRingMesh mesh;
        AvatarLayerStack::appendTo(mesh, {}, layers, 39, 3.0 / 255);
        EXPECT_TRUE(indicesInRange(mesh));
        EXPECT_LE(outermost(mesh), 60 * geometry.pulse() + 1e-3);
        // The opaque ring covers every layer under it.
        const QColor right = AvatarRingMesh::gradientAt(ProfileTier::ringColors(c.tier), 0.75);
        const auto start = std::find_if(mesh.vertices().cbegin(), mesh.vertices().cend(), [&](const auto& p) {
            return std::abs(p.x - (c.ringEdge - 0.5)) < 1e-4 && std::abs(p.y) < 1e-4;
        });
        ASSERT_NE(start, mesh.vertices().cend());
        EXPECT_EQ(start->a, 255);
        EXPECT_NEAR(start->r, right.red(), 1);
        EXPECT_NEAR(start->g, right.green(), 1);
        EXPECT_NEAR(start->b, right.blue(), 1);

        // Each dot is a fan about its place, in its colour at its opacity.
        const QPointF center(50, 50);
        const AvatarRingMesh dots = TieredAvatarRings::dotsMesh(geometry, center, 1);
        const QList<TieredAvatarGeometry::Dot> expected =
            TieredAvatarGeometry::dots(c.tier, 80, geometry.rotation());
        ASSERT_EQ(expected.size(), c.dots);
        const qsizetype perDot = dots.vertices().size() / c.dots;
        ASSERT_EQ(dots.vertices().size(), perDot * c.dots);
        for (int i = 0; i < c.dots; ++i) {
            const auto& middle = dots.vertices()[i * perDot];
            EXPECT_NEAR(middle.x, center.x() + expected[i].offset.x(), 1e-4);
            EXPECT_NEAR(middle.y, center.y() + expected[i].offset.y(), 1e-4);
            EXPECT_NEAR(middle.a, 255 * expected[i].opacity, 1);
            EXPECT_NEAR(middle.r, expected[i].color.red() * expected[i].opacity, 1);
        }
    }
}

} // namespace
