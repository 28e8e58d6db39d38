#include "GeometryExtensions.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace GeometryExtensions;

TEST(GeometryExtensions, ConstructionAndText)
{
    EXPECT_EQ(fromArray({3, 4, 5}), QPointF(3, 4));
    EXPECT_DOUBLE_EQ(length(*fromArray({3, 4, 5})), 5);
    EXPECT_EQ(fromArray({1}), std::nullopt);
    EXPECT_EQ(fromArray({}), std::nullopt);
    EXPECT_EQ(description(QPointF(1.5, -2)), QStringLiteral("(1.50, -2.00)"));
    EXPECT_EQ(floatPair(fromFloats(0.5f, 2.25f)), std::make_pair(0.5f, 2.25f));
    EXPECT_FALSE(isPositive({0, 5}));
    EXPECT_TRUE(isPositive({0.1, 5}));
}

TEST(GeometryExtensions, RoundingRules)
{
    struct Case {
        RoundingRule rule;
        QPointF result;
    };
    const QPointF value(2.5, -1.5);
    for (const Case& c :
         {Case{RoundingRule::toNearestOrAwayFromZero, {3, -2}}, Case{RoundingRule::toNearestOrEven, {2, -2}},
          Case{RoundingRule::up, {3, -1}}, Case{RoundingRule::down, {2, -2}},
          Case{RoundingRule::towardZero, {2, -1}}, Case{RoundingRule::awayFromZero, {3, -2}}}) {
        EXPECT_EQ(rounded(value, c.rule), c.result) << int(c.rule);
    }
}

TEST(GeometryExtensions, ArithmeticAndCurves)
{
    EXPECT_EQ(divided({6, 9}, {2, 3}), QPointF(3, 3));
    EXPECT_EQ(minimum({1, 5}, {2, 4}), QPointF(1, 4));
    const double nan = std::nan("");
    EXPECT_EQ(minimum({nan, 1}, {7, 1}).x(), 7) << "NaN takes the second";
    EXPECT_EQ(midpoint({0, 0}, {4, -2}), QPointF(2, -1));
    EXPECT_DOUBLE_EQ(distance({1, 1}, {4, 5}), 5);
    const QPointF p0(0, 0), p1(4, 8), p2(8, 0);
    EXPECT_EQ(quadraticBezier(0, p0, p1, p2), p0);
    EXPECT_EQ(quadraticBezier(1, p0, p1, p2), p2);
    EXPECT_EQ(quadraticBezier(0.5, p0, p1, p2), p0 * 0.25 + p1 * 0.5 + p2 * 0.25);
}

TEST(GeometryExtensions, BoundingBoxes)
{
    // The lower rectangle ends at y −25, so the box is 15 high.
    EXPECT_EQ(boundingBox({QRectF(-50, -40, 10, 10), QRectF(-20, -30, 5, 5)}), QRectF(-50, -40, 35, 15));
    EXPECT_EQ(boundingBox({QRectF(1, 2, 3, 4)}), QRectF(1, 2, 3, 4));
    EXPECT_EQ(boundingBox({}), QRectF(0, 0, 0, 0));
}

TEST(GeometryExtensions, SizesWithNegativeZeroHashAlike)
{
    const QSizeF a(0.0, 1);
    const QSizeF b(-0.0, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
    EXPECT_EQ(QSet<QSizeF>({a, b}).size(), 1);
}

TEST(GeometryExtensions, HalfOpenContainmentTakesOnlyTheMinimumEdges)
{
    const QRectF rect(10, 20, 30, 40);
    struct Row {
        QPointF point;
        bool inside;
    };
    for (const Row& row : {Row{{10, 20}, true}, Row{{39.99, 59.99}, true}, Row{{40, 30}, false},
                           Row{{20, 60}, false}, Row{{9.99, 30}, false}}) {
        EXPECT_EQ(containsHalfOpen(rect, row.point), row.inside) << row.point.x() << "," << row.point.y();
    }
    EXPECT_FALSE(containsHalfOpen(QRectF(10, 20, 0, 40), QPointF(10, 30)));
}
