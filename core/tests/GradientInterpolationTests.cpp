#include "GradientInterpolation.h"
#include "NSColorGradientInterpolator.h"

#include <gtest/gtest.h>

namespace {

void expectPoint(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-12);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-12);
}

} // namespace

TEST(CubicBezierCurve, CoefficientsOfTheReadyMadeCurves)
{
    struct Case {
        std::shared_ptr<const CubicBezierCurve> curve;
        QPointF a, b, c;
    };
    for (const Case& c : {Case{CubicBezierCurve::easeIn(), {-0.74, -2}, {0.48, 3}, {1.26, 0}},
                          Case{CubicBezierCurve::easeOut(), {-0.74, -2}, {1.74, 3}, {0, 0}},
                          Case{CubicBezierCurve::easeInOut(), {0.52, -2}, {-0.78, 3}, {1.26, 0}}}) {
        expectPoint(c.curve->a(), c.a);
        expectPoint(c.curve->b(), c.b);
        expectPoint(c.curve->c(), c.c);
        EXPECT_NEAR(c.curve->value(0), 0, 1e-9);
        EXPECT_NEAR(c.curve->value(1), 1, 1e-9);
    }
    const CubicBezierCurve made({0.42, 0}, {0.58, 1});
    expectPoint(made.a(), CubicBezierCurve::easeInOut()->a());
    EXPECT_EQ(CubicBezierCurve::easeIn(), CubicBezierCurve::easeIn()) << "made once";
}

TEST(CubicBezierCurve, EasedValues)
{
    EXPECT_NEAR(CubicBezierCurve::easeInOut()->value(0.5), 0.5, 1e-6);
    EXPECT_NEAR(CubicBezierCurve::easeIn()->value(0.5), 0.3154, 1e-4);
    EXPECT_NEAR(CubicBezierCurve::easeOut()->value(0.5), 0.6846, 1e-4);
    const CubicBezierCurve equal({0.3, 0.8}, {0.3, 0.8});
    for (double x : {-0.5, 0.0, 0.2, 0.9, 1.5}) {
        EXPECT_EQ(equal.value(x), x);
    }
    // Outside 0...1 the solver and the polynomial run unclamped.
    const double outside = CubicBezierCurve::easeIn()->value(-0.5);
    EXPECT_FALSE(outside >= 0 && outside <= 1) << outside;
}

TEST(InterpolatedGradient, StopsSpacedAlongTheLocations)
{
    const QGradientStops stops = makeInterpolatedGradient(
        QGradientStop(0.2, QColor(0, 0, 0)), QGradientStop(0.6, QColor(255, 255, 255)),
        std::make_shared<UnitCurve>(QEasingCurve::Linear), 5);
    ASSERT_EQ(stops.size(), 5);
    const QList<double> locations{0.2, 0.3, 0.4, 0.5, 0.6};
    const QList<double> fractions{0, 0.25, 0.5, 0.75, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(stops[i].first, locations[i], 1e-12);
        EXPECT_NEAR(stops[i].second.redF(), fractions[i], 1e-3);
    }
}

TEST(InterpolatedGradient, FewStepsAndInvalidColours)
{
    const auto curve = CubicBezierCurve::easeInOut();
    EXPECT_TRUE(makeInterpolatedGradient(Qt::red, Qt::blue, curve, 0).isEmpty());
    EXPECT_TRUE(makeInterpolatedGradient(Qt::red, Qt::blue, curve, -3).isEmpty());
    // One step: the from stop alone (no division by zero).
    const QGradientStops one = makeInterpolatedGradient(Qt::red, Qt::blue, curve, 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0], QGradientStop(0.0, QColor(Qt::red)));
    // A colour with no sRGB form starts the fade from transparent black.
    const QGradientStops faded = makeInterpolatedGradient(QColor(), QColor(Qt::white), curve, 3);
    EXPECT_EQ(faded.first().second, QColor::fromRgbF(0, 0, 0, 0));
    EXPECT_EQ(faded.last().second, QColor(Qt::white));
}

TEST(NSColorGradientInterpolator, ColoursAlongTheCurveLikeTheValueInterpolator)
{
    const auto curve = CubicBezierCurve::easeIn();
    const QColor from = QColor::fromRgbF(0, 0.2f, 1, 1);
    const QColor to = QColor::fromRgbF(1, 0.6f, 0, 0.5f);
    const NSColorGradientInterpolator shared(curve, from, to);
    const GradientInterpolator value(curve, from, to);
    // Outside 0...1 the curve extrapolates and the components are clamped when the colour is built.
    for (const double fraction : {0.0, 0.25, 0.5, 1.0, -0.5, 1.5}) {
        const QColor color = shared.color(fraction);
        EXPECT_EQ(color, value.color(fraction)) << fraction;
        EXPECT_NEAR(color.redF(), std::clamp(curve->value(fraction), 0.0, 1.0), 1e-3) << fraction;
    }
    // Half-way along the curve: every component and alpha eased alike.
    const QColor half = shared.color(0.5);
    EXPECT_NEAR(half.greenF(), 0.2 + 0.4 * 0.3154, 1e-3);
    EXPECT_NEAR(half.blueF(), 1 - 0.3154, 1e-3);
    EXPECT_NEAR(half.alphaF(), 1 - 0.5 * 0.3154, 1e-3);
    // No sRGB form: transparent black at the start.
    EXPECT_EQ(NSColorGradientInterpolator(curve, QColor(), to).color(0), QColor::fromRgbF(0, 0, 0, 0));
}
