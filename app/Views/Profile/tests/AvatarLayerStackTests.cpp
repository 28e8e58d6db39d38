#include "AvatarLayerStack.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using Circle = AvatarRingMesh::Circle;
using Color = AvatarLayerStack::Color;
using Layer = AvatarLayerStack::Layer;

TEST(AvatarLayerStackTest, theRadiiOfEveryLayerAreMergedScaledAndOnceFromTheInnerEdge)
{
    const struct {
        const char* name;
        QList<Layer> layers;
        double inner;
        QList<double> expected;
    } cases[] = {
        {"interleaved", {{{{1, 0}, {3, 1}}, {Qt::red}}, {{{2, 0}, {4, 1}}, {Qt::red}}}, 0, {1, 2, 3, 4}},
        {"shared radii once", {{{{1, 0}, {3, 1}}, {Qt::red}}, {{{1, 1}, {3, 0}}, {Qt::red}}}, 0, {1, 3}},
        {"scaled", {{{{1, 0}, {2, 1}}, {Qt::red}, 0, 2}, {{{3, 0}}, {Qt::red}}}, 0, {2, 3, 4}},
        {"an empty layer adds nothing", {{{}, {Qt::red}}, {{{5, 0}, {6, 1}}, {Qt::red}}}, 0, {5, 6}},
        {"cut at the inner edge",
         {{{{1, 0}, {3, 1}}, {Qt::red}}, {{{2, 0}, {4, 1}}, {Qt::red}}},
         2.5,
         {2.5, 3, 4}},
        {"nothing to cut", {{{{5, 0}, {6, 1}}, {Qt::red}}}, 2, {5, 6}},
        {"no layers", {}, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AvatarLayerStack::mergedRadii(c.layers, c.inner), c.expected);
    }
}

TEST(AvatarLayerStackTest, aLayersOpacityRunsLinearlyBetweenItsCirclesAndIsNothingOutside)
{
    const Layer plain{{{1, 0}, {3, 1}, {4, 0.5}}, {Qt::red}};
    Layer doubled = plain;
    doubled.scale = 2;
    const struct {
        const Layer* layer;
        double radius;
        double expected;
    } cases[] = {
        {&plain, 0.5, 0}, {&plain, 1, 0},   {&plain, 2, 0.5},   {&plain, 3, 1},     {&plain, 3.5, 0.75},
        {&plain, 4, 0.5}, {&plain, 4.5, 0}, {&doubled, 4, 0.5}, {&doubled, 8, 0.5}, {&doubled, 8.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_DOUBLE_EQ(AvatarLayerStack::alphaAt(*c.layer, c.radius), c.expected);
    }
}

TEST(AvatarLayerStackTest, layersCompositeInPremultipliedColour)
{
    const struct {
        const char* name;
        Color below, above, expected;
    } cases[] = {
        {"opaque covers", {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"nothing over keeps", {0, 0, 0.5, 0.5}, {0, 0, 0, 0}, {0, 0, 0.5, 0.5}},
        {"half over half", {0, 0, 0.5, 0.5}, {0.5, 0, 0, 0.5}, {0.5, 0, 0.25, 0.75}},
        {"over nothing", {0, 0, 0, 0}, {0, 0.3, 0, 0.3}, {0, 0.3, 0, 0.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Color seen = AvatarLayerStack::over(c.below, c.above);
        EXPECT_DOUBLE_EQ(seen.r, c.expected.r);
        EXPECT_DOUBLE_EQ(seen.g, c.expected.g);
        EXPECT_DOUBLE_EQ(seen.b, c.expected.b);
        EXPECT_DOUBLE_EQ(seen.a, c.expected.a);
    }
}

TEST(AvatarLayerStackTest, circlesThatTheirNeighboursBandsReproduceAreLeftOut)
{
    const auto grey = [](double a) { return QList<Color>{{a, a, a, a}, {a, a, a, a}}; };
    const struct {
        const char* name;
        QList<double> radii;
        QList<QList<Color>> colors;
        QList<qsizetype> expected;
    } cases[] = {
        {"a straight fall", {0, 1, 2, 4}, {grey(1), grey(0.75), grey(0.5), grey(0)}, {0, 3}},
        {"a bend", {0, 1, 2, 3}, {grey(1), grey(1), grey(1), grey(0)}, {0, 2, 3}},
        {"within the tolerance", {0, 1, 2}, {grey(0), grey(0.505), grey(1)}, {0, 2}},
        {"beyond it", {0, 1, 2}, {grey(0), grey(0.52), grey(1)}, {0, 1, 2}},
        {"off at one angle only",
         {0, 1, 2},
         {grey(0), {{0.5, 0.5, 0.5, 0.5}, {0.6, 0.5, 0.5, 0.5}}, grey(1)},
         {0, 1, 2}},
        {"one circle", {3}, {grey(1)}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AvatarLayerStack::kept(c.radii, c.colors, 0.01), c.expected);
    }
}

TEST(AvatarLayerStackTest, eachVertexHoldsTheLayersCompositedAtItsAngle)
{
    // A half-opaque blue band under a red-to-green ring turned a quarter (90°, below the centre).
    const QList<Layer> layers{
        {{{10, 0.5}, {30, 0.5}}, {QColor(0, 0, 255)}, 0, 1, 1.0 / 3},
        {{{20, 0}, {25, 1}, {30, 0}}, {QColor(255, 0, 0), QColor(0, 255, 0)}, 90, 1, 0.1}};
    AvatarRingMesh mesh;
    const QPointF center(100, 100);
    AvatarLayerStack::appendTo(mesh, center, layers, 5, 1.0 / 255);
    // Each circle with as few sides as its layers allow: the ring's need more.
    const int sides[] = {AvatarRingMesh::segmentsFor(10, 1.0 / 3), AvatarRingMesh::segmentsFor(20, 0.1),
                         AvatarRingMesh::segmentsFor(25, 0.1), AvatarRingMesh::segmentsFor(30, 0.1)};
    ASSERT_EQ(mesh.vertices().size(), sides[0] + sides[1] + sides[2] + sides[3]);
    EXPECT_EQ(mesh.indices().size(), 3 * (sides[0] + 2 * sides[1] + 2 * sides[2] + sides[3]));
    EXPECT_LT(sides[0], sides[1]);
    for (const auto& point : mesh.vertices()) {
        const double radius = std::hypot(point.x - center.x(), point.y - center.y());
        SCOPED_TRACE(radius);
        if (std::abs(radius - 25) < 1e-3) {
            // The opaque ring alone, in its gradient from a quarter turn on.
            double turn =
                std::atan2(point.y - center.y(), point.x - center.x()) / (2 * std::numbers::pi) - 0.25;
            turn += turn < 0 ? 1 : 0;
            EXPECT_NEAR(point.r, 255 * (1 - turn), 1);
            EXPECT_NEAR(point.g, 255 * turn, 1);
            EXPECT_EQ(point.b, 0);
            EXPECT_EQ(point.a, 255);
        } else {
            // Where the ring is not, the plain layer alone, the same all round.
            EXPECT_EQ(point.r, 0);
            EXPECT_EQ(point.b, 128);
            EXPECT_EQ(point.a, 128);
        }
    }
    // A frame after another, in the room the last one left, is the same.
    const QList<QSGGeometry::ColoredPoint2D> first = mesh.vertices();
    const QList<quint16> firstIndices = mesh.indices();
    mesh.clear();
    AvatarLayerStack::appendTo(mesh, center, layers, 5, 1.0 / 255);
    ASSERT_EQ(mesh.vertices().size(), first.size());
    EXPECT_EQ(mesh.indices(), firstIndices);
    EXPECT_EQ(std::memcmp(mesh.vertices().constData(), first.constData(), first.size() * sizeof(first[0])), 0);
}

} // namespace
