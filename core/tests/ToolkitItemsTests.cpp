#include "InterpolatedGradientView.h"
#include "NSBackgroundView.h"
#include "PreferenceKeys.h"
#include "ShapePaths.h"
#include "TransitionRules.h"
#include "Vibrant.h"
#include "VisualEffectController.h"
#include "WindowAccessor.h"
#include "WindowConfigurator.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(WindowConfigurator, RunsOnceForTheFirstWindow)
{
    QQuickWindow a;
    QQuickWindow b;
    WindowConfigurator configurator;
    QList<QQuickWindow*> configured;
    QObject::connect(&configurator, &WindowConfigurator::configure,
                     [&](QQuickWindow* window) { configured << window; });
    // No window yet: nothing runs.
    configurator.setParentItem(nullptr);
    EXPECT_TRUE(configured.isEmpty());
    configurator.setParentItem(a.contentItem());
    configurator.setParentItem(nullptr);
    configurator.setParentItem(b.contentItem());
    EXPECT_EQ(configured, QList<QQuickWindow*>{&a});
    EXPECT_TRUE(configurator.didRun());
    configurator.setParentItem(nullptr);
}

TEST(WindowAccessor, FollowsTheHostingWindow)
{
    QQuickWindow a;
    QQuickWindow b;
    WindowAccessor accessor;
    QList<QQuickWindow*> seen;
    QObject::connect(&accessor, &WindowAccessor::hostWindowChanged, [&] { seen << accessor.hostWindow(); });
    accessor.setParentItem(a.contentItem());
    accessor.setParentItem(nullptr);
    accessor.setParentItem(b.contentItem());
    EXPECT_EQ(seen, (QList<QQuickWindow*>{&a, nullptr, &b}));
    accessor.setParentItem(nullptr);
}

TEST(NSBackgroundView, OpaqueOnlyWithSquareCornersAndAnOpaqueColour)
{
    NSBackgroundView view;
    EXPECT_FALSE(view.isOpaque());
    view.setBackgroundColorProvider([] { return QColor(Qt::red); });
    EXPECT_FALSE(view.isOpaque()) << "the provider is not consulted";
    view.setBackgroundColor(Qt::blue);
    EXPECT_TRUE(view.isOpaque());
    EXPECT_TRUE(view.opaquePainting());
    view.setCornerRadius(8);
    EXPECT_FALSE(view.isOpaque());
    view.setCornerRadius(0);
    view.setBackgroundColor(QColor(0, 0, 255, 254));
    EXPECT_FALSE(view.isOpaque());
}

TEST(NSBackgroundView, AMaterialViewTakesTheCornerRadiusOnTheLayerPath)
{
    NSBackgroundView view;
    QQuickItem material;
    material.setProperty("cornerRadius", 0.0);
    view.setVisualEffectView(&material);
    view.setCornerRadius(8);
    EXPECT_EQ(view.visualEffectView(), &material);
    EXPECT_EQ(material.property("cornerRadius").toReal(), 8);
    view.setLayerBacked(false);
    view.setCornerRadius(3);
    EXPECT_EQ(material.property("cornerRadius").toReal(), 8)
        << "drawn without a layer, the material is left alone";
    view.setLayerBacked(true);
    EXPECT_EQ(material.property("cornerRadius").toReal(), 3);
}

TEST(NSBackgroundView, OutlinesRoundOnlyTheNamedCorners)
{
    const QRectF rect(0, 0, 100, 50);
    const QPainterPath square = NSBackgroundView::outline(rect, 10, {});
    EXPECT_TRUE(square.contains(QPointF(0.5, 0.5)));
    const QPainterPath top = NSBackgroundView::outline(
        rect, 10, NSBackgroundView::MinXMinYCorner | NSBackgroundView::MaxXMinYCorner);
    EXPECT_FALSE(top.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(top.contains(QPointF(99.5, 0.5)));
    EXPECT_TRUE(top.contains(QPointF(0.5, 49.5)));
}

TEST(VisualEffectController, AppliesAllFourValuesAndTheTable)
{
    EXPECT_EQ(VisualEffectController::raw25, 25);
    EXPECT_EQ(VisualEffectController::raw26, 26);
    VisualEffectController controller;
    QSignalSpy applied(&controller, &VisualEffectController::applied);
    controller.update(26, VisualEffectController::behindWindow, VisualEffectController::active, false);
    controller.update(26, VisualEffectController::behindWindow, VisualEffectController::active, true);
    EXPECT_EQ(applied.count(), 2);
    EXPECT_EQ(controller.material(), 26);
    EXPECT_EQ(controller.blendingMode(), VisualEffectController::behindWindow);
    EXPECT_TRUE(controller.emphasized());
    // Behind the window without a compositor: a flat, opaque tint.
    EXPECT_FALSE(controller.showsBlur());
    EXPECT_EQ(controller.tintColor().alpha(), 255);

    controller.update(25, VisualEffectController::withinWindow,
                      VisualEffectController::followsWindowActiveState, false);
    EXPECT_TRUE(controller.showsBlur());
    EXPECT_LT(controller.tintColor().alpha(), 255);
    EXPECT_EQ(controller.blurRadius(), VisualEffectController::materialFor(25).blurRadius);
    controller.setWindowActive(false);
    EXPECT_FALSE(controller.showsBlur()) << "an inactive window shows the flat tint";
    controller.setDark(true);
    EXPECT_EQ(controller.tintColor().rgb(), VisualEffectController::materialFor(25).darkTint.rgb());
}

TEST(VisualEffectController, BlursAtTheMipmapLevelOfAThirdOfTheRadius)
{
    // Material, radius, level: texels of 2^(level + 1) pixels, whose tent's deviation of 0.87 texels comes
    // nearest a third of the radius.
    const struct {
        int material;
        qreal radius;
        int level;
    } cases[] = {{12, 20, 2}, {25, 36, 3}, {26, 48, 3}, {13, 50, 3}};
    VisualEffectController controller;
    for (const auto& each : cases) {
        controller.update(each.material, VisualEffectController::withinWindow, VisualEffectController::active,
                          false);
        EXPECT_EQ(controller.blurRadius(), each.radius);
        EXPECT_EQ(controller.blurLevel(), each.level) << each.material;
    }
}

TEST(Vibrant, BlendModeFollowsAccessibilityAndAppearance)
{
    EXPECT_EQ(Vibrant::blendMode(false, false, true), Vibrant::BlendMode::lighten);
    EXPECT_EQ(Vibrant::blendMode(true, false, true), Vibrant::BlendMode::normal);
    EXPECT_EQ(Vibrant::blendMode(false, true, false), Vibrant::BlendMode::normal);
    EXPECT_EQ(Vibrant::blendMode(false, false, false), Vibrant::BlendMode::darken);
}

TEST(ShapePaths, StrokesRunOnOrInsideTheEdge)
{
    EXPECT_EQ(ShapePaths::strokeRect(100, 50, 8, false), QRectF(0, 0, 100, 50));
    EXPECT_EQ(ShapePaths::strokeRect(100, 50, 8, true), QRectF(4, 4, 92, 42));
    EXPECT_TRUE(ShapePaths::roundedRect(0, 0, 10, 10, 50).contains(QStringLiteral("A 5.000 5.000")))
        << "the radius is at most half the shorter side";
}

TEST(PreferenceKeys, CombiningRules)
{
    const IdentifiableBoundsPreferenceData a{QUuid::createUuid(), QRectF(0, 0, 1, 1)};
    const IdentifiableBoundsPreferenceData b{QUuid::createUuid(), QRectF(1, 1, 1, 1)};
    const IdentifiableBoundsPreferenceData c{a.id, QRectF(2, 2, 1, 1)};
    EXPECT_EQ(combined<IdentifiableBoundsPreferenceKey>({{a}, {b, c}}), (QList{a, b, c}));
    EXPECT_EQ(combined<SizePreferenceKey>({QSizeF(10, 20), QSizeF(30, 40)}), QSizeF(30, 40));
    EXPECT_EQ(combined<GeometryPreferenceKey>({3, 9, 4}), 9);
    EXPECT_NE((IdentifiableSizePreferenceData{1, QSizeF(10, 20)}),
              (IdentifiableSizePreferenceData{1, QSizeF(10, 21)}));
    SizePreferenceKey::fallback = QSizeF(5, 5);
    EXPECT_EQ(combined<SizePreferenceKey>({}), QSizeF(5, 5));
    SizePreferenceKey::fallback = QSizeF();
}

TEST(TransitionRules, EdgesAndSlides)
{
    EXPECT_EQ(TransitionRules::opposite(TransitionRules::Leading), TransitionRules::Trailing);
    EXPECT_EQ(TransitionRules::opposite(TransitionRules::Top), TransitionRules::Bottom);
    EXPECT_EQ(TransitionRules::offset(TransitionRules::Leading, {400, 300}), QPointF(-400, 0));
    EXPECT_EQ(TransitionRules::offset(TransitionRules::Bottom, {400, 300}), QPointF(0, 300));
    // Forward enters from the right and leaves to the left; back the other way.
    EXPECT_EQ(TransitionRules::slideOffset(TransitionRules::slideDistance(), true), 400);
    EXPECT_EQ(TransitionRules::slideOffset(-TransitionRules::slideDistance(), true), -400);
    EXPECT_EQ(TransitionRules::slideOffset(TransitionRules::slideDistance(), false), -400);
    EXPECT_EQ(TransitionRules::defaultBlurRadius(), 10);
}

TEST(InterpolatedGradientView, StopsFollowItsSettings)
{
    InterpolatedGradientView view;
    QSignalSpy changes(&view, &InterpolatedGradientView::gradientChanged);
    view.setProperty("fromColor", QColor(Qt::black));
    view.setProperty("toColor", QColor(Qt::white));
    view.setProperty("steps", 5);
    view.setProperty("curve", InterpolatedGradientView::Linear);
    EXPECT_EQ(changes.count(), 4);
    const QGradientStops stops = view.stops();
    ASSERT_EQ(stops.size(), 5);
    EXPECT_NEAR(stops[2].second.redF(), 0.5, 0.01);
    // The colours are read anew: a new end colour is in the next stops.
    view.setProperty("toColor", QColor(Qt::red));
    EXPECT_EQ(view.stops().last().second, QColor(Qt::red));
}
