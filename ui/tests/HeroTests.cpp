#include "AtmosphericHeroBackgroundModel.h"
#include "AtmosphericHeroScrollModel.h"
#include "EnvironmentOverride.h"
#include "ImageFill.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtMath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Configuration = AtmosphericHeroScrollConfiguration;
using Fade = AtmosphericHeroBackgroundModel::FadeKind;

AtmosphericHeroScrollModel& withItems(AtmosphericHeroScrollModel& model, int count)
{
    QVariantList ids;
    for (int i = 0; i < count; ++i) {
        ids.append(QStringLiteral("item-%1").arg(i));
    }
    model.setConfiguration(Configuration::discover());
    model.setItemIds(ids);
    return model;
}

} // namespace

TEST(AtmosphericHeroScrollModel, TheHeroHeightFollowsTheWidthWithinItsLimits)
{
    struct Case {
        const char* name;
        Configuration configuration;
        double width, height, top;
        double expected;
    };
    for (const Case& c : {Case{"discover 1200 × 800", Configuration::discover(), 1200, 800, 52, 1200 / 2.35},
                          Case{"detail fills the viewport", Configuration::detail(), 1200, 800, 52, 852},
                          Case{"narrow", Configuration::discover(), 600, 800, 0, 470},
                          Case{"wide", Configuration::discover(), 3000, 800, 0, 700},
                          Case{"no width", Configuration::detail(), 0, 800, 52, 470},
                          Case{"negative width", Configuration::detail(), -10, 800, 52, 470}}) {
        EXPECT_NEAR(AtmosphericHeroScrollModel::heroHeightFor(c.configuration, c.width, c.height,
                                                              QMarginsF(0, c.top, 0, 0)),
                    c.expected, 0.01)
            << c.name;
    }
    AtmosphericHeroScrollModel model;
    model.setConfiguration(Configuration::discover());
    model.updateGeometry(1200, 800, 52);
    EXPECT_NEAR(model.heroHeight(), 510.6, 0.05);
    // Half a point is no change; 0.6 is (a square hero keeps the numbers exact).
    Configuration square = Configuration::discover();
    square.heroAspectRatio = 1;
    model.setConfiguration(square);
    model.updateGeometry(600, 800);
    model.updateGeometry(600.5, 800);
    EXPECT_EQ(model.heroHeight(), 600);
    model.updateGeometry(600.625, 800);
    EXPECT_EQ(model.heroHeight(), 600.625);
}

TEST(AtmosphericHeroScrollView, TheHeroHeightFollowsTheViewAndTheBarsAboveIt)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Vistrel.UI
AtmosphericHeroScrollView {
    width: 1200; height: 800
    items: [{ id: "a" }, { id: "b" }]
    configuration.fillsViewportHeight: true
})",
                      QUrl());
    const std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    const auto* model = view->property("model").value<AtmosphericHeroScrollModel*>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->heroHeight(), 800);
    view->setProperty("topInset", 52);
    EXPECT_EQ(model->heroHeight(), 852);
    view->setProperty("height", 700);
    EXPECT_EQ(model->heroHeight(), 752);
}

// The media's vignette and the composite over it are flattened into one texture, unless the mode list
// says "noCompositing"; a leading inset is filled with the atmosphere's mirrored edge, unless it says
// "noBackgroundExtension". Each test runs in a process of its own, which reads the list once.
namespace {
struct Atmosphere {
    explicit Atmosphere(const QByteArray& modes) : override("VISTREL_DISCOVER_PERF_MODE", modes)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Vistrel.UI
AtmosphericHeroVistrel { width: 800; height: 600; itemCount: 1; leadingInset: 200 })",
                          QUrl());
        view.reset(component.create());
        EXPECT_TRUE(view) << component.errorString().toStdString();
    }
    QQuickItem* find(const QString& name) const
    {
        return view ? view->findChild<QQuickItem*>(name) : nullptr;
    }

    EnvironmentOverride override;
    QQmlEngine engine;
    std::unique_ptr<QObject> view;
};

bool overMediaIsFlattened(const QByteArray& modes)
{
    const Atmosphere atmosphere(modes);
    const auto* overMedia = atmosphere.find(QStringLiteral("atmosphereOverMedia"));
    EXPECT_TRUE(overMedia);
    return overMedia && overMedia->property("layer").value<QObject*>()->property("enabled").toBool();
}

// The width of the mirrored band beside the atmosphere, 0 when there is none.
double extendedWidth(const QByteArray& modes)
{
    const Atmosphere atmosphere(modes);
    const QQuickItem* overMedia = atmosphere.find(QStringLiteral("atmosphereOverMedia"));
    const QQuickItem* extension = atmosphere.find(QStringLiteral("atmosphereExtension"));
    const QQuickItem* band = atmosphere.find(QStringLiteral("leadingExtension"));
    EXPECT_TRUE(overMedia && extension && band);
    if (!overMedia || !extension || !band) {
        return -1;
    }
    // The atmosphere lies right of the inset, the band over the inset.
    EXPECT_EQ(overMedia->mapToItem(nullptr, QPointF(0, 0)).x(), 200);
    EXPECT_EQ(overMedia->width(), 600);
    return extension->isVisible() && band->isVisible() ? band->width() : 0;
}
} // namespace

// The blur and the saturation run on a quarter of the size, and the result is shown scaled up: no shader
// pass of the artwork covers the whole item.
TEST(AtmosphericBlurredImage, EveryShaderPassRunsAtAQuarterOfTheSize)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vistrel.UI\n"
                      "AtmosphericBlurredImage { width: 800; height: 400; blurRadius: 40; saturation: 1.5 }",
                      QUrl());
    const std::unique_ptr<QObject> artwork(component.create());
    ASSERT_TRUE(artwork) << component.errorString().toStdString();
    int passes = 0;
    for (const QQuickItem* item : artwork->findChildren<QQuickItem*>()) {
        if (item->inherits("QQuickShaderEffect")) {
            ++passes;
            EXPECT_EQ(item->size(), QSizeF(200, 100)) << item->metaObject()->className();
        }
    }
    EXPECT_EQ(passes, 2); // across, then down and saturated
}

TEST(AtmosphericHeroVistrel, ItsMediaOverlayIsDrawnThroughOneTexture)
{
    EXPECT_TRUE(overMediaIsFlattened(""));
}

// Every layer under it is blurred or a gradient: a texture of half the size, scaled up smoothly, looks the
// same and costs llvmpipe a quarter of the pixels each time the scroll redraws it.
TEST(AtmosphericHeroVistrel, ItsMediaOverlayTextureIsHalfItsSizeScaledSmoothly)
{
    const Atmosphere atmosphere("");
    const QQuickItem* overMedia = atmosphere.find(QStringLiteral("atmosphereOverMedia"));
    ASSERT_TRUE(overMedia);
    ASSERT_GT(overMedia->height(), 0);
    const QObject* layer = overMedia->property("layer").value<QObject*>();
    EXPECT_EQ(layer->property("textureSize").toSize(),
              QSize(qCeil(overMedia->width() / 2), qCeil(overMedia->height() / 2)));
    EXPECT_TRUE(layer->property("smooth").toBool());
}

// The composite is drawn at half the size: the artwork, material and band it reads are drawn at that size
// too (they are blurred already). Drawn directly, it reads them at the full size.
namespace {
void expectCompositeTextures(const QByteArray& modes, const QSize& expected)
{
    const Atmosphere atmosphere(modes);
    for (const char* name : {"artworkTexture", "materialTexture", "bandTexture"}) {
        const QQuickItem* texture = atmosphere.find(QString::fromUtf8(name));
        ASSERT_TRUE(texture) << name;
        EXPECT_EQ(texture->size(), QSizeF(600, 600)) << name;
        EXPECT_EQ(texture->property("textureSize").toSize(), expected) << name;
    }
}
} // namespace

TEST(AtmosphericHeroVistrel, TheTexturesTheCompositeReadsAreHalfTheirSize)
{
    expectCompositeTextures("", QSize(300, 300));
}

TEST(AtmosphericHeroVistrel, NoCompositingReadsTheTexturesAtTheirFullSize)
{
    expectCompositeTextures("noCompositing", QSize(0, 0));
}

TEST(AtmosphericHeroVistrel, NoCompositingDrawsItsMediaOverlayDirectly)
{
    EXPECT_FALSE(overMediaIsFlattened("noAtmosphere,noCompositing"));
}

TEST(AtmosphericHeroVistrel, TheLeadingInsetShowsTheAtmospheresMirroredEdge)
{
    EXPECT_EQ(extendedWidth(""), 200);
}

TEST(AtmosphericHeroVistrel, NoBackgroundExtensionLeavesTheInsetToTheBaseColour)
{
    EXPECT_EQ(extendedWidth("noBackgroundExtension"), 0);
}

TEST(AtmosphericHeroScrollModel, TheScrollOffsetIsClampedAndThinned)
{
    AtmosphericHeroScrollModel model;
    withItems(model, 3);
    model.updateGeometry(1200, 800);
    const double end = model.heroHeight() + 220;
    struct Step {
        double offset;
        double stored;
    };
    for (const Step& step : {Step{-30, 0}, Step{0.5, 0}, Step{10, 10}, Step{10.5, 10}, Step{10.75, 10.75},
                             Step{5000, end}, Step{end - 0.5, end}, Step{0.3, 0.3}, Step{0, 0}}) {
        model.handleScrollOffsetChange(step.offset);
        EXPECT_NEAR(model.scrollOffset(), step.stored, 1e-9) << step.offset;
    }
    model.setFreezeAtmosphere(true);
    model.handleScrollOffsetChange(300);
    EXPECT_EQ(model.scrollOffset(), 0);
}

TEST(AtmosphericHeroScrollModel, TheHeroEngagesOnlyWhileItIsInView)
{
    AtmosphericHeroScrollModel model;
    withItems(model, 3);
    model.updateHeroScrollEngagement(true);
    EXPECT_TRUE(model.isHeroScrollEngaged());
    // Scrolling to the hero's height releases it.
    model.handleScrollOffsetChange(470);
    EXPECT_FALSE(model.isHeroScrollEngaged());
    model.updateHeroScrollEngagement(true);
    EXPECT_FALSE(model.isHeroScrollEngaged());
    model.handleScrollOffsetChange(100);
    model.updateHeroScrollEngagement(true);
    model.updateHeroScrollEngagement(false);
    EXPECT_FALSE(model.isHeroScrollEngaged());
}

TEST(AtmosphericHeroScrollModel, PagesAreThinnedAndSyncedToTheInitialItem)
{
    AtmosphericHeroScrollModel model;
    withItems(model, 3);
    QSignalSpy told(&model, &AtmosphericHeroScrollModel::visibleAtmosphericItemsChange);
    model.appear();
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.last().first().toList(), (QVariantList{0, 1}));

    struct Step {
        double page;
        double stored;
        QVariantList visible;
    };
    for (const Step& step :
         {Step{1.25, 1.25, {1, 2}}, Step{1.2505, 1.25, {1, 2}}, Step{2.0, 2.0, {2}}, Step{2.5, 2.5, {2}},
          Step{-0.4, -0.4, {0, 1}}, Step{1.9995, 1.9995, {1, 2}}, Step{2.0, 1.9995, {1, 2}}}) {
        model.updateHeroPageProgress(step.page);
        EXPECT_DOUBLE_EQ(model.fractionalPage(), step.stored) << step.page;
        EXPECT_EQ(model.visibleAtmosphericIndices(), step.visible) << step.page;
    }

    // A page that is not a number counts as 0.
    model.updateHeroPageProgress(qQNaN());
    EXPECT_EQ(model.fractionalPage(), 0);
    EXPECT_EQ(model.visibleAtmosphericIndices(), (QVariantList{0, 1}));

    model.setInitialItemId(QStringLiteral("item-2"));
    EXPECT_EQ(model.fractionalPage(), 2);
    model.setInitialItemId(QStringLiteral("elsewhere"));
    EXPECT_EQ(model.fractionalPage(), 2);
    model.setItemIds({QStringLiteral("only")});
    EXPECT_EQ(model.fractionalPage(), 0);
    EXPECT_EQ(told.last().first().toList(), (QVariantList{0}));
    model.setItemIds({});
    EXPECT_EQ(model.fractionalPage(), 0);
    EXPECT_TRUE(told.last().first().toList().isEmpty());

    AtmosphericHeroScrollModel plain;
    plain.setNoAtmosphere(true);
    QSignalSpy never(&plain, &AtmosphericHeroScrollModel::visibleAtmosphericItemsChange);
    withItems(plain, 3).appear();
    plain.updateHeroPageProgress(1.5);
    EXPECT_EQ(never.count(), 0);
}

TEST(AtmosphericHeroBackgroundModel, TheArtworkCrossfadesBetweenPages)
{
    struct Case {
        int items;
        double page;
        int lower, upper;
        double lowerOpacity, upperOpacity;
    };
    const double peak = 0.46;
    for (const Case& c :
         {Case{3, 1.0, 1, -1, peak, 0}, Case{3, 1.5, 1, 2, peak / 2, peak / 2},
          Case{3, 1.0005, 1, -1, 0.9995 * peak, 0.0005 * peak}, Case{3, 2.7, 2, -1, peak, 0},
          Case{3, -0.3, 0, -1, peak, 0}, Case{1, 0.6, 0, -1, peak, 0}, Case{0, 1, -1, -1, peak, 0}}) {
        AtmosphericHeroBackgroundModel model;
        model.setProperty("itemCount", c.items);
        model.setProperty("fractionalPage", c.page);
        EXPECT_EQ(model.lowerIndex(), c.lower) << c.page;
        EXPECT_EQ(model.upperIndex(), c.upper) << c.page;
        EXPECT_NEAR(model.lowerOpacity(), c.lowerOpacity, 1e-9) << c.page;
        if (c.upper >= 0) {
            EXPECT_NEAR(model.upperOpacity(), c.upperOpacity, 1e-9) << c.page;
        }
    }
}

namespace {

// Three pages, a 500 hero under a 52 inset, in a 1200 x 800 view: an 852 container, the fade line at 552.
void placeUnderAHero(AtmosphericHeroBackgroundModel& model)
{
    model.setProperty("itemCount", 3);
    model.setProperty("heroHeight", 500.0);
    model.setProperty("topInset", 52.0);
    model.setProperty("size", QSizeF(1200, 800));
}

} // namespace

TEST(AtmosphericHeroBackgroundModel, TheFadeLineAndTintFollowTheScroll)
{
    AtmosphericHeroBackgroundModel model;
    placeUnderAHero(model);
    struct Case {
        double offset;
        double line, tint;
    };
    for (const Case& c :
         {Case{0, 552, 0.3}, Case{-20, 552, 0.3}, Case{360, 192, 0.3 + 0.4 * 0.5}, Case{800, 52, 0.7}}) {
        model.setProperty("scrollOffset", c.offset);
        EXPECT_NEAR(model.fadeLine(), c.line, 1e-9) << c.offset;
        EXPECT_NEAR(model.tintOpacity(), c.tint, 1e-9) << c.offset;
    }
    AtmosphericHeroScrollConfiguration strong;
    strong.transitionMaterialTintOpacity = 0.9;
    strong.transitionMaterialScrollTintBoost = 0.5;
    model.setProperty("configuration", QVariant::fromValue(strong));
    EXPECT_DOUBLE_EQ(model.tintOpacity(), 1.0);

    // The artwork's ramp: from 149 above its line (fade line + 20) to 90 below, over the 852 container.
    model.setProperty("configuration", QVariant::fromValue(AtmosphericHeroScrollConfiguration::discover()));
    model.setProperty("scrollOffset", 0.0);
    const auto fade = model.artworkFade();
    EXPECT_EQ(fade.kind, Fade::ramp);
    EXPECT_NEAR(fade.start, (572 - 149) / 852.0, 1e-9);
    EXPECT_NEAR(fade.end, (572 + 90) / 852.0, 1e-9);
    const auto band = model.bandFade();
    EXPECT_EQ(band.kind, Fade::band);
    EXPECT_NEAR(band.line, 552 / 852.0, 1e-9);
    EXPECT_NEAR(band.start, (552 - 130) / 852.0, 1e-9);
    EXPECT_NEAR(band.end, 1.0, 1e-9);

    AtmosphericHeroScrollConfiguration none;
    none.boundaryMaterialFadeAboveHeight = 0;
    none.boundaryMaterialFadeBelowHeight = -5;
    none.transitionMaterialContinuationHeight = -5000;
    model.setProperty("configuration", QVariant::fromValue(none));
    EXPECT_EQ(model.bandFade().kind, Fade::hidden);
    EXPECT_EQ(model.artworkFade().kind, Fade::shown);
}

TEST(AtmosphericHeroBackgroundModel, ShownRowsSpanEveryFadeThatLetsSomethingThrough)
{
    AtmosphericHeroBackgroundModel model;
    placeUnderAHero(model);
    AtmosphericHeroScrollConfiguration shown;
    shown.transitionMaterialContinuationHeight = -5000;
    AtmosphericHeroScrollConfiguration hidden;
    hidden.transitionMaterialFadeHeight = -2000;
    hidden.boundaryMaterialFadeAboveHeight = 0;
    hidden.boundaryMaterialFadeBelowHeight = 0;
    AtmosphericHeroScrollConfiguration bandOnly = hidden;
    bandOnly.boundaryMaterialFadeAboveHeight = 130;
    bandOnly.boundaryMaterialFadeBelowHeight = 100;
    struct Case {
        const char* name;
        AtmosphericHeroScrollConfiguration configuration;
        double top, bottom;
    };
    // The fade line is at 552 of the 852 container; the material's ramp starts highest (552 - 70 - 149).
    for (const Case& c :
         {Case{"ramps and band", AtmosphericHeroScrollConfiguration::discover(), 333 / 852.0, 1},
          Case{"a layer shown everywhere", shown, 0, 1}, Case{"all hidden", hidden, 0, 0},
          Case{"the band alone", bandOnly, 422 / 852.0, 652 / 852.0}}) {
        model.setProperty("configuration", QVariant::fromValue(c.configuration));
        EXPECT_NEAR(model.shownTop(), c.top, 1e-9) << c.name;
        EXPECT_NEAR(model.shownBottom(), c.bottom, 1e-9) << c.name;
    }
}

TEST(AtmosphericHeroBackgroundModel, ArtworkCoversTheContainerAndTheRampIsEased)
{
    EXPECT_EQ(ImageFill::coverSize({1000, 500}, {800, 300}, 400), QSizeF(800, 400));
    EXPECT_EQ(ImageFill::coverSize({1000, 500}, {1200, 300}, 400), QSizeF(1200, 600));
    EXPECT_EQ(ImageFill::coverSize({1000, 0}, {1200, 300}, 400), QSizeF(1200, 1200));
    const auto& ramp = AtmosphericHeroBackgroundModel::rampSamples();
    EXPECT_DOUBLE_EQ(ramp.front(), 0.0);
    EXPECT_NEAR(ramp.back(), 1.0, 1e-9);
    EXPECT_LT(ramp[10], 10.0 / 47.0);
    EXPECT_GT(ramp[37], 37.0 / 47.0);
    EXPECT_EQ(ImageFill::crop({960, 600}, {320, 100}), QRectF(0, 0.25, 1, 0.5));
}
