#include "AtmosphereBase.h"
#include "AuroraMask.h"
#include "FadeGradients.h"
#include "ShimmerGeometry.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(FadeGradients, TheSteppedFadeIsOpaqueAtTheCentreAndClearFrom85Percent)
{
    const QGradientStops stops = FadeGradients::makeFadeGradient(Qt::white, Qt::transparent);
    ASSERT_EQ(stops.size(), 18);
    const QList<double> opacities{1,   0.98, 0.95, 0.9,  0.85, 0.78, 0.7,  0.6,  0.5,
                                  0.4, 0.3,  0.22, 0.15, 0.1,  0.06, 0.03, 0.01, 0};
    for (qsizetype i = 0; i < stops.size(); ++i) {
        EXPECT_NEAR(stops[i].first, 0.05 * double(i), 1e-9) << i;
        EXPECT_NEAR(stops[i].second.alphaF(), opacities[i], 0.005) << i;
    }
    EXPECT_EQ(stops.last().second, QColor(Qt::transparent));
}

TEST(FadeGradients, TheSmoothFadeFollowsItsCurveOver32Steps)
{
    const QGradientStops stops = FadeGradients::makeSmoothFadeGradient(Qt::black, Qt::transparent);
    ASSERT_EQ(stops.size(), 33);
    EXPECT_DOUBLE_EQ(stops.first().second.alphaF(), 1.0);
    EXPECT_NEAR(stops[31].first, 0.85, 1e-9);
    EXPECT_NEAR(stops[31].second.alphaF(), 0.0, 0.005);
    // Symmetric control points put half the fade at the middle step's neighbours.
    EXPECT_GT(stops[15].second.alphaF(), 0.5);
    EXPECT_LT(stops[16].second.alphaF(), 0.5);
    EXPECT_EQ(stops.last(), (QGradientStop{0.85, QColor(Qt::transparent)}));
}

TEST(AuroraMask, GeometryCentresInTheWidthRightOfTheInset)
{
    struct Case {
        qreal inset, offset, stretchWidth, stretchHeight;
        QPointF centre;
        qreal horizontal, vertical;
    };
    const QSizeF size(1000, 600);
    for (const Case& c : {Case{0, 0, 1, 1, {500, 300}, 500, 500}, Case{200, 0, 1, 1, {600, 300}, 400, 400},
                          Case{0, -0.25, 1, 1, {500, 150}, 500, 500},
                          // The main window's values.
                          Case{0, -0.44, 2.9, 1, {500, 36}, 1450, 500}}) {
        const AuroraMask::Geometry g =
            AuroraMask::geometry(size, c.inset, c.stretchWidth, c.stretchHeight, c.offset, 0.5);
        EXPECT_NEAR(g.centre.x(), c.centre.x(), 1e-9);
        EXPECT_NEAR(g.centre.y(), c.centre.y(), 1e-9);
        EXPECT_NEAR(g.horizontalRadius, c.horizontal, 1e-9);
        EXPECT_NEAR(g.verticalRadius, c.vertical, 1e-9);
    }
    const AuroraMask::Geometry nan = AuroraMask::geometry(size, qQNaN(), 1, 1, qInf(), 0.5);
    EXPECT_EQ(nan.centre, QPointF(500, 300));
}

TEST(AuroraMask, TheGlowFadesToNothingAt85PercentOfItsRadius)
{
    const QSizeF size(1000, 1000);
    const auto at = [&](qreal x, qreal intensity) {
        return AuroraMask::opacityAt({x, 500}, size, 0, intensity, 1, 1, 0, 0.5);
    };
    EXPECT_DOUBLE_EQ(at(500, 1), 1.0);
    EXPECT_DOUBLE_EQ(at(500, 0), 0.0);
    EXPECT_NEAR(at(500 + 0.4 * 500, 1), 0.5, 1e-3);
    EXPECT_DOUBLE_EQ(at(500 + 0.85 * 500, 1), 0.0);
    EXPECT_DOUBLE_EQ(at(999, 1), 0.0);

    // What is painted matches: opaque white in the centre, clear beyond the fade.
    AuroraMask mask;
    mask.setSize(size);
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    mask.paint(&painter);
    painter.end();
    EXPECT_GE(qAlpha(image.pixel(500, 500)), 250);
    EXPECT_NEAR(qAlpha(image.pixel(700, 500)), 128, 4);
    EXPECT_EQ(qAlpha(image.pixel(960, 500)), 0);
}

// A flat colour saturated as the saturation shader saturates a texel: each component moved from the Rec. 709
// luma by the factor, kept within 0 and 1, alpha untouched.
TEST(AuroraMask, SaturatesAFlatColourAsTheShaderDoes)
{
    struct Case {
        QColor colour;
        qreal saturation;
        QColor expected;
    };
    const QColor tint = QColor::fromRgbF(0.5f, 0.45f, 0.4f, 0.6f);
    // Luma of the tint: 0.2126 * 0.5 + 0.7152 * 0.45 + 0.0722 * 0.4 = 0.45702.
    for (const Case& c :
         {Case{tint, 1, tint}, Case{tint, 0, QColor::fromRgbF(0.45702f, 0.45702f, 0.45702f, 0.6f)},
          Case{tint, 5, QColor::fromRgbF(0.67192f, 0.42192f, 0.17192f, 0.6f)},
          Case{QColor(Qt::white), 5, QColor(Qt::white)},
          // Far from the luma the components clip.
          Case{QColor::fromRgbF(0.9f, 0.2f, 0.1f), 5, QColor::fromRgbF(1, 0, 0)}}) {
        const QColor got = AuroraMask::saturated(c.colour, c.saturation);
        EXPECT_NEAR(got.redF(), c.expected.redF(), 1e-3) << c.colour.name().toStdString();
        EXPECT_NEAR(got.greenF(), c.expected.greenF(), 1e-3) << c.colour.name().toStdString();
        EXPECT_NEAR(got.blueF(), c.expected.blueF(), 1e-3) << c.colour.name().toStdString();
        EXPECT_NEAR(got.alphaF(), c.expected.alphaF(), 1e-3) << c.colour.name().toStdString();
    }
}

TEST(ShimmerGeometry, TheBandStartsOutsideOneCornerAndEndsOutsideTheOpposite)
{
    struct Case {
        bool initial, rightToLeft;
        QPointF start, end;
    };
    for (const Case& c :
         {Case{true, false, {-0.75, -0.75}, {0, 0}}, Case{false, false, {1, 1}, {1.75, 1.75}},
          Case{true, true, {1.75, -0.75}, {1, 0}}, Case{false, true, {0, 1}, {-0.75, 1.75}}}) {
        EXPECT_EQ(ShimmerGeometry::startPoint(c.initial, c.rightToLeft, 0.75), c.start);
        EXPECT_EQ(ShimmerGeometry::endPoint(c.initial, c.rightToLeft, 0.75), c.end);
    }
}

TEST(AtmosphereBase, FollowsTheAppearance)
{
    EXPECT_EQ(AtmosphereBase::color(true), QColor(10, 10, 10));
    EXPECT_EQ(AtmosphereBase::color(false), QColor(248, 247, 245));
}
