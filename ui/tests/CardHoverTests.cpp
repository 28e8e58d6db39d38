#include "CapsuleMask.h"
#include "CardHoverEffects.h"
#include "CardHoverModel.h"
#include "CardHoverState.h"
#include "CardItemThumbnailLoader.h"
#include "CardViewState.h"
#include "ManualClock.h"
#include "SteppingAnimationDriver.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

QPointF projected(const QMatrix4x4& matrix, const QPointF& point)
{
    const QVector4D v = matrix * QVector4D(float(point.x()), float(point.y()), 0, 1);
    return {v.x() / v.w(), v.y() / v.w()};
}

CardHoverEffects hovered(std::optional<QPointF> location, QSizeF size = {200, 100},
                         std::optional<CardParallax> parallax = CardParallax::appCardPreset())
{
    return {parallax, true, location, size};
}

} // namespace

TEST(CardHoverEffects, EffectsFollowTheNormalisedPointer)
{
    struct Case {
        const char* name;
        CardHoverEffects effects;
        double rotationX, rotationY, scale, shadowRadius;
        QPointF badge, specular;
        bool specularShown;
        double border;
    };
    const CardHoverEffects stale{CardParallax::appCardPreset(), false, QPointF(0, 0), {200, 100}};
    for (const Case& c : {
             Case{"top-left corner",
                  hovered(QPointF(0, 0)),
                  10,
                  -10,
                  1.05,
                  28,
                  {-8, -8},
                  {0, 0},
                  true,
                  0.247059},
             Case{"centre", hovered(QPointF(100, 50)), 0, 0, 1.05, 28, {0, 0}, {0.5, 0.5}, true, 0.247059},
             Case{"outside clamps",
                  hovered(QPointF(-20, 120)),
                  -10,
                  -10,
                  1.05,
                  28,
                  {-8, 8},
                  {0, 1},
                  true,
                  0.247059},
             Case{"size unknown",
                  hovered(QPointF(10, 10), QSizeF()),
                  0,
                  0,
                  1.05,
                  28,
                  {0, 0},
                  {0.5, 0.5},
                  true,
                  0.247059},
             Case{"no parallax",
                  hovered(QPointF(0, 0), {200, 100}, std::nullopt),
                  0,
                  0,
                  1.05,
                  0,
                  {0, 0},
                  {0, 0},
                  false,
                  0.247059},
             Case{"stale location", stale, 0, 0, 1, 0, {0, 0}, {0, 0}, false, 0.147059},
         }) {
        EXPECT_DOUBLE_EQ(c.effects.rotationXDegrees(), c.rotationX) << c.name;
        EXPECT_DOUBLE_EQ(c.effects.rotationYDegrees(), c.rotationY) << c.name;
        EXPECT_DOUBLE_EQ(c.effects.liftScale(), c.scale) << c.name;
        EXPECT_DOUBLE_EQ(c.effects.shadowRadius(), c.shadowRadius) << c.name;
        EXPECT_EQ(c.effects.foregroundOffset(), c.badge) << c.name;
        EXPECT_EQ(c.effects.showsSpecular(), c.specularShown) << c.name;
        if (c.specularShown) {
            EXPECT_EQ(c.effects.specularCentre(), c.specular) << c.name;
        }
        EXPECT_DOUBLE_EQ(c.effects.borderOpacity(), c.border) << c.name;
    }
    EXPECT_EQ(hovered(QPointF(0, 0)).liftShadowColor(), QColor::fromRgbF(0, 0, 0, 0.45f));
    EXPECT_EQ(stale.liftShadowColor(), QColor(Qt::transparent));
    CardParallax notANumber;
    notANumber.perspective = qQNaN();
    EXPECT_FALSE(notANumber == notANumber);
    EXPECT_TRUE(CardParallax::appCardPreset() == CardParallax());
}

TEST(CardHoverEffects, TheTiltMatrixMovesACornerAsWorkedByHand)
{
    // 10° about x then −10° about y, perspective 0.5 over the larger side 320, no lift; c = (160, 100).
    // By hand for the top-left corner, in homogeneous coordinates: Rx takes (−160, −100, 0, 1) to
    // (−160, −98.481, −17.365, 1), P gives w = 1 + 17.365 · 0.5 / 320 = 1.027133, and back about the
    // centre (4.341, 4.232, −17.365, 1.027133). About the centre again, Ry takes (−160, −98.481, −17.365)
    // to (−154.554, −98.481, −44.885), P gives w = 1.097266, and back (21.009, 11.246): on the card
    // (19.147, 10.249).
    const QMatrix4x4 m = CardHoverEffects::transform({320, 200}, 10, -10, 0.5, 1.0);
    const QPointF corner = projected(m, {0, 0});
    EXPECT_NEAR(corner.x(), 19.147, 0.01);
    EXPECT_NEAR(corner.y(), 10.249, 0.01);
    // The hovered corner recedes: the opposite one barely moves inwards.
    const QPointF far = projected(m, {320, 200});
    EXPECT_GT(far.x(), 315);
    // The lift alone scales about the centre.
    const QPointF lifted = projected(CardHoverEffects::transform({320, 200}, 0, 0, 0.5, 1.05), {0, 0});
    EXPECT_NEAR(lifted.x(), -8, 1e-4);
    EXPECT_NEAR(lifted.y(), -5, 1e-4);
}

TEST(CardHoverModel, PicksTheRuleThatMovesAnUpdate)
{
    using Rule = CardHoverModel::Rule;
    struct Case {
        bool parallax, location, flag;
        Rule rule;
    };
    for (const Case& c :
         {Case{true, true, false, Rule::locationSpring}, Case{true, true, true, Rule::locationSpring},
          Case{true, false, true, Rule::hoverSpring}, Case{false, false, true, Rule::easeInOut},
          Case{false, true, true, Rule::none}, Case{false, true, false, Rule::none}}) {
        EXPECT_EQ(CardHoverModel::ruleFor(c.parallax, c.location, c.flag), c.rule)
            << c.parallax << c.location << c.flag;
    }
}

TEST(CardHoverModel, TheHoverSpringOvershootsOnlyWhenUnderdamped)
{
    SteppingAnimationDriver driver;
    struct Case {
        double damping;
        double overshoot;
    };
    for (const Case& c : {Case{0.75, 0.028}, Case{1.0, 0.0}}) {
        DampedSpring spring(0.35, c.damping);
        spring.setValue(0);
        spring.setTarget(1);
        double peak = 0;
        for (int i = 0; i < 200; ++i) {
            driver.step(4, 4);
            peak = std::max(peak, spring.value());
        }
        EXPECT_NEAR(peak - 1, c.overshoot, 0.002) << c.damping;
    }
}

TEST(CardHoverModel, LeavingWithoutParallaxIsNotAnimated)
{
    SteppingAnimationDriver driver;
    CardHoverModel model;
    model.setCardSize({200, 100});
    model.setHovered(true);
    EXPECT_EQ(model.lastRule(), CardHoverModel::Rule::easeInOut);
    driver.step(100);
    EXPECT_GT(model.scale(), 1.0);
    EXPECT_LT(model.scale(), 1.05);
    driver.step(150);
    EXPECT_DOUBLE_EQ(model.scale(), 1.05);
    model.setHoverLocation(QPointF(20, 20));
    // The owner's flag and location drop together: the location rule, which has no animation.
    model.setHovered(false);
    model.setHoverLocation(QVariant());
    EXPECT_EQ(model.lastRule(), CardHoverModel::Rule::none);
    EXPECT_DOUBLE_EQ(model.scale(), 1.0);
    EXPECT_TRUE(model.isSettled());
}

TEST(CardHoverState, EqualityTreatsNotANumberAsUnequal)
{
    EXPECT_TRUE((CardHoverState{true, std::nullopt} == CardHoverState{true, std::nullopt}));
    EXPECT_FALSE((CardHoverState{true, std::nullopt} == CardHoverState{false, std::nullopt}));
    EXPECT_FALSE((CardHoverState{true, QPointF(1, 2)} == CardHoverState{true, std::nullopt}));
    const CardHoverState odd{true, QPointF(qQNaN(), 2)};
    EXPECT_FALSE(odd == odd);
}

TEST(CardViewState, OwnTrackingReportsAndDisablingDropsIt)
{
    CardViewState state;
    QSignalSpy reported(&state, &CardViewState::hoverLocationReported);
    EXPECT_TRUE(state.showsTracker());
    state.trackerHoverChanged(true);
    EXPECT_TRUE(state.effectiveIsHovered());
    EXPECT_EQ(reported.count(), 0);
    state.trackerLocationChanged({5, 6});
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.last().first().toPointF(), QPointF(5, 6));

    state.setDisabled(true);
    EXPECT_FALSE(state.effectiveIsHovered());
    ASSERT_EQ(reported.count(), 2);
    EXPECT_FALSE(reported.last().first().isValid());
    state.setDisabled(false);
    EXPECT_EQ(reported.count(), 2);
    EXPECT_FALSE(state.effectiveIsHovered());
}

TEST(CardViewState, ACardMadeDisabledReportsNothingUntilItTurnsDisabledLater)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Vistrel.UI
CardView {
    property int reports: 0
    width: 200; height: 100
    disabled: true
    onHoverLocationChanged: reports++
})",
                      QUrl());
    const std::unique_ptr<QObject> card(component.create());
    ASSERT_TRUE(card) << component.errorString().toStdString();
    EXPECT_EQ(card->property("reports").toInt(), 0);
    card->setProperty("disabled", false);
    card->setProperty("disabled", true);
    EXPECT_EQ(card->property("reports").toInt(), 1);
}

TEST(CardViewState, HoverLayersThatLeaveTheTreeFadeOutFirst)
{
    SteppingAnimationDriver driver;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Vistrel.UI
CardView {
    width: 200; height: 100
    title: "Fjord"
    hasParallax: true
    keepsHoverLayersMounted: false
})",
                      QUrl());
    const std::unique_ptr<QObject> card(component.create());
    ASSERT_TRUE(card) << component.errorString().toStdString();
    const auto title = [&] { return card->findChild<QQuickItem*>(QStringLiteral("cardTitle")); };
    const auto hover = [&](bool hovered) {
        card->setProperty("hoverState", QVariantMap{{QStringLiteral("isHovered"), hovered}});
    };
    EXPECT_FALSE(title());
    hover(true);
    driver.step(2000);
    ASSERT_TRUE(title());
    // The loader of the title and action group.
    QQuickItem* const layers = title()->parentItem()->parentItem();
    EXPECT_DOUBLE_EQ(layers->opacity(), 1.0);

    // The owner's flag alone drops: the hover spring fades the title and band out before they go.
    hover(false);
    driver.step(60);
    EXPECT_TRUE(layers->property("active").toBool()) << "gone before it faded";
    EXPECT_GT(layers->opacity(), 0.0);
    EXPECT_LT(layers->opacity(), 1.0);
    driver.step(3000);
    EXPECT_FALSE(layers->property("active").toBool()) << "still there after it faded";
}

TEST(CardViewState, HoverFromTheOwnerIsNeverReportedBack)
{
    CardViewState state;
    QSignalSpy reported(&state, &CardViewState::hoverLocationReported);
    state.trackerLocationChanged({1, 1});
    state.setHoverState(CardHoverState{true, std::nullopt});
    EXPECT_FALSE(state.showsTracker());
    EXPECT_TRUE(state.effectiveIsHovered());
    // Without a location of its own the owner's state leaves the card's last one.
    EXPECT_EQ(state.effectiveHoverLocation(), QPointF(1, 1));
    state.setHoverState(CardHoverState{true, QPointF(9, 9)});
    EXPECT_EQ(state.effectiveHoverLocation(), QPointF(9, 9));
    state.setDisabled(true);
    EXPECT_FALSE(state.effectiveIsHovered());
    EXPECT_EQ(reported.count(), 1);

    CardViewState untracked;
    untracked.setTracksHover(false);
    untracked.setHasParallax(true);
    EXPECT_FALSE(untracked.showsTracker());
    EXPECT_FALSE(untracked.measuresSize());
}

TEST(CardViewState, HoverLayersMountByTheTable)
{
    struct Case {
        bool keeps, hovered, thumbnail;
        bool layers, preview, actionInput;
    };
    for (const Case& c :
         {Case{true, false, true, true, true, false}, Case{true, true, true, true, true, true},
          Case{true, true, false, true, false, true}, Case{false, false, true, false, false, true},
          Case{false, true, true, true, true, true}, Case{false, true, false, true, false, true}}) {
        CardViewState state;
        state.setKeepsHoverLayersMounted(c.keeps);
        state.setHasThumbnail(c.thumbnail);
        state.setHoverState(CardHoverState{c.hovered, std::nullopt});
        EXPECT_EQ(state.hoverLayersMounted(), c.layers) << c.keeps << c.hovered << c.thumbnail;
        EXPECT_EQ(state.hoverPreviewMounted(), c.preview) << c.keeps << c.hovered << c.thumbnail;
        EXPECT_EQ(state.actionAcceptsPointer(), c.actionInput) << c.keeps << c.hovered << c.thumbnail;
    }
}

TEST(CardItemThumbnailLoader, LoadsOnFirstAppearanceAndOnlyForANewUrl)
{
    ManualClock clock;
    CardItemThumbnailLoader::setClock(&clock);
    const QUrl first = QUrl::fromLocalFile(QStringLiteral("/fixtures/a.png"));
    const QUrl second = QUrl::fromLocalFile(QStringLiteral("/fixtures/b.png"));

    CardItemThumbnailLoader none;
    none.appear();
    EXPECT_EQ(none.loadsStarted(), 0);
    EXPECT_TRUE(none.image().isEmpty());

    CardItemThumbnailLoader loader;
    loader.setThumbnailUrl(first);
    EXPECT_EQ(loader.loadsStarted(), 0);
    loader.appear();
    EXPECT_TRUE(loader.isLoading());
    clock.advance(0);
    EXPECT_EQ(loader.image(), first);
    loader.setThumbnailUrl(first);
    EXPECT_EQ(loader.loadsStarted(), 1);

    // A new URL cancels the pending load; a disappearance leaves the image and loads nothing again.
    loader.setThumbnailUrl(second);
    loader.disappear();
    clock.advance(10);
    EXPECT_EQ(loader.image(), first);
    loader.appear();
    EXPECT_EQ(loader.loadsStarted(), 2);
    loader.setThumbnailUrl(QUrl());
    EXPECT_TRUE(loader.image().isEmpty());
    // Only local files load.
    loader.setThumbnailUrl(QUrl(QStringLiteral("https://example.invalid/a.png")));
    clock.advance(0);
    EXPECT_TRUE(loader.image().isEmpty());
    CardItemThumbnailLoader::setClock(nullptr);
}

// The loading shimmer is made while the thumbnail loads and goes once it shows: hidden, its mask's
// textures would stay for as long as the card.
TEST(CardView, TheLoadingShimmerGoesOnceTheThumbnailShows)
{
    const QTemporaryDir dir;
    QImage thumbnail(64, 40, QImage::Format_RGB32);
    thumbnail.fill(QColor(200, 60, 30));
    ASSERT_TRUE(thumbnail.save(dir.filePath(QStringLiteral("thumbnail.png"))));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nimport Vistrel.UI\n"
                                     "CardView { width: 320; height: 200; thumbnail: \"%1\" }")
                          .arg(QUrl::fromLocalFile(dir.filePath(QStringLiteral("thumbnail.png"))).toString())
                          .toUtf8(),
                      QUrl());
    const std::unique_ptr<QObject> card(component.create());
    ASSERT_TRUE(card) << component.errorString().toStdString();
    const auto shimmers = [&] {
        int count = 0;
        for (const QQuickItem* item : card->findChildren<QQuickItem*>()) {
            count += QString::fromUtf8(item->metaObject()->className()).startsWith(QStringLiteral("Shimmer"));
        }
        return count;
    };
    EXPECT_EQ(shimmers(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->property("settled").toBool(); }));
    EXPECT_EQ(shimmers(), 0);
}

TEST(CapsuleMask, ClicksCountInsideTheCapsuleOnly)
{
    CapsuleMask mask;
    mask.setProperty("width", 30);
    mask.setProperty("height", 52);
    for (const auto& [point, inside] : std::initializer_list<std::pair<QPointF, bool>>{{{15, 26}, true},
                                                                                       {{1, 26}, true},
                                                                                       {{15, 1}, true},
                                                                                       {{1, 1}, false},
                                                                                       {{29, 51}, false},
                                                                                       {{31, 26}, false}}) {
        EXPECT_EQ(mask.contains(point), inside) << point.x() << "," << point.y();
    }
}
