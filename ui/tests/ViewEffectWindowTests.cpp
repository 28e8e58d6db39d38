#include "ImageContrast.h"
#include "QmlSceneWindow.h"
#include "SettledGrab.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// The view library's darkenings, shadows, rims, frosted bands, aurora and shimmer drawn for real on the
// OpenGL back end over artwork of many coloured cells: each scene is drawn with its effect on and off, and
// the effect must change the pixels it covers and leave the others as they were.
namespace {

// 800 × 400 artwork of 8 × 4 cells of 100 points, in saturated colours of every brightness.
QString writeCells(const QTemporaryDir& dir)
{
    static const QColor colours[] = {QColor(255, 0, 0),   QColor(0, 200, 0),   QColor(0, 0, 255),
                                     QColor(255, 220, 0), QColor(255, 0, 255), QColor(0, 220, 220),
                                     QColor(255, 140, 0), QColor(120, 0, 200), QColor(240, 240, 240),
                                     QColor(40, 40, 40)};
    QImage image(800, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            painter.fillRect(column * 100, row * 100, 100, 100, colours[(row * 3 + column) % 10]);
        }
    }
    painter.end();
    const QString path = dir.filePath("cells.png");
    image.save(path);
    return QUrl::fromLocalFile(path).toString();
}

double luma(QRgb pixel)
{
    return 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
}

QImage drawn(const QString& scene, const QString& artwork, bool on)
{
    const QByteArray source =
        QStringLiteral("import QtQuick\nimport Vistrel.UI\nimport Norvane.Core as Core\n"
                       "Item { id: scene; width: 800; height: 400; readonly property bool on: %2\n"
                       "readonly property url artwork: \"%1\"\n%3 }")
            .arg(artwork, on ? QStringLiteral("true") : QStringLiteral("false"), scene)
            .toUtf8();
    QmlSceneWindow window(source.constData(), QSize(800, 400));
    return settledGrab(window.window);
}

// Kept beside the other screenshots, to be looked at.
void keep(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    image.save(QStringLiteral("%1/effect-%2.png").arg(VISTREL_SCREENSHOTS_DIR, name));
}

// What the effect does to one pixel.
enum class Change {
    // Its brightness falls by a fraction between `least` and `most` of what it was.
    Darker,
    // Its brightness rises by at least `least` levels of 255.
    Lighter,
    // Some channel moves by at least `least` levels.
    Moves,
    // No channel moves by more than 3 levels.
    Same,
};

struct Probe {
    QPoint at;
    Change change;
    double least = 0;
    double most = 1;
};

struct EffectCase {
    const char* name;
    // QML items over an 800 × 400 root that has `on` and `artwork`.
    const char* scene;
    std::vector<Probe> probes;
};

class ViewEffect : public testing::TestWithParam<EffectCase> {};

TEST_P(ViewEffect, ChangesThePixelsItCoversAndLeavesTheRest)
{
    QTemporaryDir dir;
    const QString artwork = writeCells(dir);
    const EffectCase& effect = GetParam();
    const QImage off = drawn(QString::fromUtf8(effect.scene), artwork, false);
    const QImage on = drawn(QString::fromUtf8(effect.scene), artwork, true);
    ASSERT_EQ(off.size(), on.size());
    keep(on, QString::fromUtf8(effect.name) + "-on");
    keep(off, QString::fromUtf8(effect.name) + "-off");
    for (const Probe& probe : effect.probes) {
        const QRgb before = off.pixel(probe.at);
        const QRgb after = on.pixel(probe.at);
        const auto where = [&] {
            return QStringLiteral("at (%1, %2): %3 off, %4 on")
                .arg(probe.at.x())
                .arg(probe.at.y())
                .arg(QColor(before).name(), QColor(after).name())
                .toStdString();
        };
        switch (probe.change) {
        case Change::Darker: {
            ASSERT_GT(luma(before), 10) << where();
            const double fall = 1 - luma(after) / luma(before);
            EXPECT_GE(fall, probe.least) << where();
            EXPECT_LE(fall, probe.most) << where();
            break;
        }
        case Change::Lighter:
            EXPECT_GE(luma(after) - luma(before), probe.least) << where();
            break;
        case Change::Moves:
            EXPECT_GE(largestChannelChange(before, after), probe.least) << where();
            break;
        case Change::Same:
            EXPECT_LE(largestChannelChange(before, after), 3) << where();
            break;
        }
    }
}

// The vignettes over the hero media (and the carousel's copy of it): 0.22 black from the top to 34 % of
// the height, 0.26 from the leading edge and 0.24 from the trailing one over 42 % of the width each.
const std::vector<Probe> vignetteProbes = {
    {{400, 4}, Change::Darker, 0.18, 0.24},
    {{400, 60}, Change::Darker, 0.08, 0.15},
    {{4, 250}, Change::Darker, 0.22, 0.28},
    {{170, 250}, Change::Darker, 0.10, 0.16},
    {{796, 250}, Change::Darker, 0.20, 0.26},
    {{400, 250}, Change::Same},
    {{420, 380}, Change::Same},
    {{380, 150}, Change::Same},
};

template <typename Case> std::string nameOf(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Effects, ViewEffect,
    testing::Values(
        EffectCase{"heroMediaVignette",
                   "Image { anchors.fill: parent; source: parent.artwork }\n"
                   "AtmosphericHeroMediaVignetteView { anchors.fill: parent; visible: parent.on }",
                   vignetteProbes},
        EffectCase{"carouselEdgeVignette",
                   "Image { anchors.fill: parent; source: parent.artwork }\n"
                   "HeroCarouselEdgeVignetteView { anchors.fill: parent; visible: parent.on }",
                   vignetteProbes},
        // The card's top darkening: black 0.75 at the top, eased out to clear at 30 % of the height.
        EffectCase{"cardTopDarkening",
                   "CardFace { anchors.fill: parent; source: parent.artwork; darkensTop: parent.on }",
                   {{{250, 3}, Change::Darker, 0.68, 0.8},
                    {{650, 60}, Change::Darker, 0.2, 0.6},
                    {{250, 125}, Change::Same},
                    {{50, 250}, Change::Same},
                    {{750, 380}, Change::Same}}},
        // The frosted band: the sharp picture above 58 % of the height; below, the cells' edges soften
        // while the middle of a cell keeps much of its colour.
        EffectCase{"cardFrostedBand",
                   "CardFace { anchors.fill: parent; source: parent.artwork; bandStart: 0.58; bandEnd: 0.9;"
                   " bandEasesOut: true; bandStrength: parent.on ? 0.985 : 0 }",
                   {{{100, 50}, Change::Same},
                    {{298, 150}, Change::Same},
                    {{98, 385}, Change::Moves, 40},
                    {{202, 385}, Change::Moves, 40},
                    {{500, 330}, Change::Moves, 20}}},
        // The thumbnail frame's rim: white at 0.12 inside the edge, lightening it; the inside untouched.
        EffectCase{"thumbnailRim",
                   "CardThumbnailView { anchors.fill: parent; cornerRadius: 0; visible: parent.on\n"
                   "  Image { anchors.fill: parent; source: scene.artwork } }\n"
                   "Image { anchors.fill: parent; source: parent.artwork; visible: !parent.on }",
                   {{{0, 250}, Change::Lighter, 3},
                    {{250, 0}, Change::Lighter, 3},
                    {{799, 150}, Change::Lighter, 3},
                    {{3, 250}, Change::Same},
                    {{400, 200}, Change::Same}}},
        // A card's soft shadow (black 0.2, radius 4, 5 down) falls on the cells below the card only.
        EffectCase{"cardShadow",
                   "Image { anchors.fill: parent; source: parent.artwork }\n"
                   "Item { x: 250; y: 120; width: 300; height: 150\n"
                   "  CardShadow { cornerRadius: 12; blurRadius: 4; offsetY: 5;"
                   " colour: Qt.rgba(0, 0, 0, parent.parent.on ? 0.2 : 0) }\n"
                   "  Rectangle { anchors.fill: parent; radius: 12; color: \"white\" } }",
                   {{{400, 273}, Change::Darker, 0.06, 0.22},
                    {{320, 273}, Change::Darker, 0.06, 0.22},
                    {{400, 290}, Change::Same},
                    {{100, 200}, Change::Same},
                    {{400, 180}, Change::Same}}},
        // The outer shadow of a white card (black 0.8, radius 2, so a deviation of 0.9, 4 down): cast by
        // the card inset by a point and hidden over it inset by half a point, so it is full right under the
        // card's edge, half at 3.5 points below it and gone a point further, and leaves the cells beside it.
        EffectCase{"outerShadow",
                   "Image { anchors.fill: parent; source: parent.artwork }\n"
                   "Item { x: 250; y: 120; width: 300; height: 150\n"
                   "  Core.OuterShadow { anchors.fill: parent; radius: 2; offsetY: 4;"
                   " color: Qt.rgba(0, 0, 0, parent.parent.on ? 0.8 : 0) }\n"
                   "  Rectangle { anchors.fill: parent; color: \"white\" } }",
                   {{{400, 270}, Change::Darker, 0.7, 0.85},
                    {{400, 273}, Change::Darker, 0.15, 0.32},
                    {{400, 275}, Change::Same},
                    {{551, 230}, Change::Same},
                    {{248, 230}, Change::Same},
                    {{400, 200}, Change::Same}}},
        // The flush shadow is cast and hidden at the card's edge itself: it reaches a point further.
        EffectCase{"outerShadowFlush",
                   "Image { anchors.fill: parent; source: parent.artwork }\n"
                   "Item { x: 250; y: 120; width: 300; height: 150\n"
                   "  Core.OuterShadowFlush { anchors.fill: parent; radius: 2; offsetY: 4;"
                   " color: Qt.rgba(0, 0, 0, parent.parent.on ? 0.8 : 0) }\n"
                   "  Rectangle { anchors.fill: parent; color: \"white\" } }",
                   {{{400, 270}, Change::Darker, 0.7, 0.85},
                    {{400, 273}, Change::Darker, 0.45, 0.65},
                    {{550, 230}, Change::Darker, 0.15, 0.32},
                    {{400, 276}, Change::Same},
                    {{552, 230}, Change::Same},
                    {{400, 200}, Change::Same}}},
        // The artwork atmosphere's darkening: black at the opacity plus 0.1 at the top, 0.42 of it in
        // the middle and plus 0.16 at the bottom.
        EffectCase{
            "atmosphereDarkening",
            "ArtworkAtmosphereBackground { anchors.fill: parent; image: parent.artwork; imageOpacity: 1;"
            " blurRadius: 0; saturation: 1; darkeningOpacity: parent.on ? 0.5 : 0 }",
            {{{400, 3}, Change::Darker, 0.48, 0.62},
             {{400, 200}, Change::Darker, 0.17, 0.26},
             {{400, 396}, Change::Darker, 0.52, 0.68}}},
        // The aurora over a hidden stand-in for the desktop: the window's material, saturated five times,
        // through an oval fade centred on the view and clear from 85 % of its radius.
        EffectCase{"tintedAurora",
                   "Rectangle { anchors.fill: parent; color: \"black\" }\n"
                   "Image { id: desktop; anchors.fill: parent; source: parent.artwork; visible: false }\n"
                   "TintedAuroraView { anchors.fill: parent; behindWindow: desktop; feather: 0.4;"
                   " intensity: parent.on ? 1 : 0 }",
                   {{{400, 200}, Change::Lighter, 40},
                    {{330, 170}, Change::Lighter, 40},
                    {{4, 4}, Change::Same},
                    {{796, 396}, Change::Same},
                    {{40, 200}, Change::Same}}},
        // The same aurora laid behind content: the content covers it, and with a leading inset of 200
        // it is centred on the other 600 points.
        EffectCase{"auroraBackgroundModifier",
                   "Rectangle { anchors.fill: parent; color: \"black\" }\n"
                   "Image { id: desktop; anchors.fill: parent; source: parent.artwork; visible: false }\n"
                   "AuroraBackgroundModifier { anchors.fill: parent; behindWindow: desktop;"
                   " intensity: parent.on ? 1 : 0; widthFactor: 1; heightFactor: 1; verticalOffset: 0;"
                   " feather: 0.4; leadingInset: 200\n"
                   "  Rectangle { x: 450; y: 150; width: 100; height: 100; color: \"#208040\" } }",
                   {{{500, 200}, Change::Same},
                    {{420, 200}, Change::Lighter, 40},
                    {{580, 200}, Change::Lighter, 40},
                    {{120, 200}, Change::Same},
                    {{4, 4}, Change::Same}}},
        // The aurora background, base colour and glow, laid behind content placed in it.
        EffectCase{"auroraBackgroundView",
                   "Image { id: desktop; anchors.fill: parent; source: parent.artwork; visible: false }\n"
                   "AuroraBackgroundView { anchors.fill: parent; behindWindow: desktop;"
                   " intensity: parent.on ? 1 : 0; widthFactor: 1; heightFactor: 1; verticalOffset: 0;"
                   " feather: 0.4; leadingInset: 200\n"
                   "  Rectangle { x: 450; y: 150; width: 100; height: 100; color: \"#208040\" } }",
                   {{{500, 200}, Change::Same},
                    {{420, 200}, Change::Moves, 20},
                    {{580, 200}, Change::Moves, 20},
                    {{120, 200}, Change::Same},
                    {{796, 396}, Change::Same}}}),
    nameOf<EffectCase>);

// Without a stand-in for the desktop the aurora's material is its flat tint: the aurora paints its fade in
// that tint saturated, with no effect item and so no effect program to compile before the window's first
// frame, and draws what the tint saturated by the shader and seen through the mask draws (the mask at its
// full size).
TEST(TintedAurora, WithoutABackdropPaintsTheSaturatedTintWithoutEffects)
{
    const char* scene = R"(import QtQuick
import Qt5Compat.GraphicalEffects
import Vistrel.UI
import Norvane.Core
Item {
    width: 800; height: 400
    property bool painted: true
    Rectangle { anchors.fill: parent; color: "#203040" }
    TintedAuroraView { objectName: "aurora"; anchors.fill: parent; feather: 0.4; visible: parent.painted }
    Item {
        anchors.fill: parent
        visible: !parent.painted
        VisualEffectView { id: material; anchors.fill: parent; visible: false; material: 12; blendingMode: 0 }
        SaturationEffect {
            id: saturated; anchors.fill: parent; visible: false; saturation: 5
            source: ShaderEffectSource { sourceItem: material; hideSource: true }
        }
        Item { id: mask; anchors.fill: parent; visible: false; AuroraMask { anchors.fill: parent; feather: 0.4 } }
        OpacityMask { anchors.fill: parent; source: saturated; maskSource: mask }
    }
})";
    QmlSceneWindow window(scene, QSize(800, 400));
    const QImage painted = settledGrab(window.window);
    QQuickItem* aurora = window.find(QStringLiteral("aurora"));
    ASSERT_NE(aurora, nullptr);
    // The hidden material only lends its tint: without a backdrop it draws no shader of its own.
    const std::function<int(QQuickItem*)> effects = [&](QQuickItem* item) {
        if (QString::fromUtf8(item->metaObject()->className())
                .startsWith(QStringLiteral("VisualEffectView"))) {
            return 0;
        }
        int count =
            item->inherits("QQuickShaderEffect") || item->inherits("QQuickShaderEffectSource") ? 1 : 0;
        for (QQuickItem* child : item->childItems()) {
            count += effects(child);
        }
        return count;
    };
    EXPECT_EQ(effects(aurora), 0);
    // A soft glow, painted at half the size and scaled up.
    const QQuickItem* mask = window.find(QStringLiteral("auroraMask"));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->property("textureSize").toSize(), QSize(400, 200));
    window.root->setProperty("painted", false);
    const QImage shaded = settledGrab(window.window);
    keep(painted, QStringLiteral("tintedAuroraFlat-painted"));
    keep(shaded, QStringLiteral("tintedAuroraFlat-shaded"));
    ASSERT_EQ(painted.size(), shaded.size());
    // The glow shows: its centre stands apart from the corner, where only the ground is.
    EXPECT_GE(largestChannelChange(painted.pixel(400, 200), painted.pixel(4, 4)), 20);
    int largest = 0;
    for (int y = 0; y < painted.height(); y += 2) {
        for (int x = 0; x < painted.width(); x += 2) {
            largest = std::max(largest, largestChannelChange(painted.pixel(x, y), shaded.pixel(x, y)));
        }
    }
    EXPECT_LE(largest, 3);
}

// A hard vertical edge under the frosted band where it is at full strength: across the edge the frost falls
// steadily from the light side to the dark one, over about the blur's 30 points each way, with no steps or
// plateaus left by copies of the edge. Only the sharp picture, where the band lets some of it through,
// may add its one-pixel edge.
struct FrostCase {
    const char* name;
    // QML items over an 800 × 400 root that has `artwork`.
    const char* scene;
    double strength;
    double tint;
    std::vector<int> rows;
};

class FrostedEdge : public testing::TestWithParam<FrostCase> {};

TEST_P(FrostedEdge, FrostsIntoOneSmoothSlope)
{
    const FrostCase& frost = GetParam();
    const QRgb lightColour = qRgb(250, 245, 235);
    const QRgb darkColour = qRgb(20, 30, 90);
    QTemporaryDir dir;
    QImage edge(800, 400, QImage::Format_RGB32);
    edge.fill(lightColour);
    QPainter painter(&edge);
    // Off the 8- and 16-point grids of the image's mipmap levels.
    painter.fillRect(405, 0, 395, 400, darkColour);
    painter.end();
    const QString path = dir.filePath("edge.png");
    ASSERT_TRUE(edge.save(path));
    const QImage grab = drawn(QString::fromUtf8(frost.scene), QUrl::fromLocalFile(path).toString(), true);
    keep(grab, QStringLiteral("frostedEdge-%1").arg(QString::fromUtf8(frost.name)));
    const double sharpEdge = (1 - frost.strength) * (luma(lightColour) - luma(darkColour));
    for (const int y : frost.rows) {
        std::vector<double> profile;
        for (int x = 300; x <= 510; ++x) {
            profile.push_back(luma(grab.pixel(x, y)));
        }
        const double light = profile.front();
        const double dark = profile.back();
        // Frost of a flat area is its colour under the tint.
        EXPECT_NEAR(light, (1 - frost.tint) * luma(lightColour), 3) << y;
        EXPECT_NEAR(dark, (1 - frost.tint) * luma(darkColour), 3) << y;
        std::size_t from = 0;
        std::size_t to = 0;
        for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
            EXPECT_LE(profile[i + 1] - profile[i], 1.0) << "rises at x " << 300 + i << ", y " << y;
            if (profile[i] > dark + 0.9 * (light - dark)) {
                from = i + 1;
            }
            if (to == 0 && profile[i] < dark + 0.1 * (light - dark)) {
                to = i;
            }
        }
        const double span = double(to) - double(from);
        EXPECT_GE(span, 35) << y;
        EXPECT_LE(span, 75) << y;
        // A copy of the edge is a one-pixel drop far steeper than the mean; a plateau between two copies
        // is a run that hardly falls at all.
        const double mean = (profile[from] - profile[to]) / std::max(span, 1.0);
        for (std::size_t i = from; i < to; ++i) {
            EXPECT_LE(profile[i] - profile[i + 1], 2.5 * mean + sharpEdge)
                << "step at x " << 300 + i << ", y " << y;
            EXPECT_GE(profile[i] - profile[std::min(i + 3, to)], 0.75 * mean)
                << "plateau at x " << 300 + i << ", y " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, FrostedEdge,
    testing::Values(
        // The card view's band: black 0.2 over the frost, full strength below 75 % here.
        FrostCase{"cardFace",
                  "CardFace { anchors.fill: parent; source: parent.artwork; bandStart: 0.5;"
                  " bandEnd: 0.75; bandTint: 0.2; bandStrength: 1 }",
                  1,
                  0.2,
                  {320, 360, 396}},
        // The thumbnail's band: below 90 % of the height the sharp picture shows at 0.015 only.
        FrostCase{"thumbnail",
                  "CardImageThumbnailView { anchors.fill: parent; cornerRadius: 0; image: parent.artwork;"
                  " blur: true }",
                  0.985,
                  0,
                  {365, 380, 395}}),
    nameOf<FrostCase>);

// An 800 × 400 scene over black of one view (`opening`, its braces left open) holding the cells.
QByteArray aroundCells(const QTemporaryDir& dir, const char* opening)
{
    return QStringLiteral("import QtQuick\nimport Vistrel.UI\n"
                          "Item { width: 800; height: 400\n"
                          "  Rectangle { anchors.fill: parent; color: \"black\" }\n"
                          "  %1\n"
                          "    Image { anchors.fill: parent; source: \"%2\" } } }")
        .arg(QString::fromUtf8(opening), writeCells(dir))
        .toUtf8();
}

// A page with a bleed of 200 on either side: the bleeds show the page's edges in a mirror.
TEST(PageView, TheBleedsMirrorThePagesEdges)
{
    QTemporaryDir dir;
    const QByteArray scene = aroundCells(dir, "PageView { pageSize: Qt.size(400, 400); horizontalBleed: 200");
    QmlSceneWindow window(scene.constData(), QSize(800, 400));
    const QImage grab = settledGrab(window.window);
    keep(grab, "page-bleed");
    for (int y = 20; y < 400; y += 45) {
        for (int d = 3; d < 200; d += 7) {
            EXPECT_LE(largestChannelChange(grab.pixel(200 - d, y), grab.pixel(199 + d, y)), 8)
                << d << ", " << y;
            EXPECT_LE(largestChannelChange(grab.pixel(599 + d, y), grab.pixel(600 - d, y)), 8)
                << d << ", " << y;
        }
    }
    // Not the black behind: the page's own colours.
    EXPECT_GT(qRed(grab.pixel(10, 50)) + qGreen(grab.pixel(10, 50)) + qBlue(grab.pixel(10, 50)), 200);
}

// A bleed that lies off the window is not mirrored (its copy would be redrawn with every change of the
// page for nothing); one that slides into the window is.
TEST(PageView, ABleedOffTheWindowIsNotMirrored)
{
    QmlSceneWindow window(R"(import QtQuick
import Vistrel.UI
Item { width: 800; height: 400
  PageView { objectName: "page"; x: -200; pageSize: Qt.size(800, 400); horizontalBleed: 200
    Rectangle { anchors.fill: parent; color: "red" } } })",
                          QSize(800, 400));
    QQuickItem* page = window.find(QStringLiteral("page"));
    QQuickItem* leading = window.find(QStringLiteral("leadingExtension"));
    QQuickItem* trailing = window.find(QStringLiteral("trailingExtension"));
    ASSERT_TRUE(page && leading && trailing);
    EXPECT_FALSE(leading->isVisible());
    EXPECT_FALSE(trailing->isVisible());
    page->setX(-50);
    EXPECT_TRUE(leading->isVisible());
    EXPECT_FALSE(trailing->isVisible());
    page->setX(-350);
    EXPECT_FALSE(leading->isVisible());
    EXPECT_TRUE(trailing->isVisible());
}

// The shimmer's band, the content's mask, sweeps across the cells: two moments differ, and where the band
// lets the cells through they keep their colour.
TEST(Shimmer, TheBandMovesOverTheContentAndKeepsItsColours)
{
    QTemporaryDir dir;
    const QByteArray scene = aroundCells(dir, "Shimmer { anchors.fill: parent; duration: 3000; delay: 0");
    QmlSceneWindow window(scene.constData(), QSize(800, 400));
    QTest::qWait(700);
    const QImage first = window.window.grabWindow();
    QTest::qWait(700);
    const QImage second = window.window.grabWindow();
    keep(first, "shimmer-first");
    keep(second, "shimmer-second");
    // Along the diagonal, where the band is brightest.
    const auto brightest = [](const QImage& image) {
        int best = 0;
        double most = -1;
        for (int i = 0; i < 100; ++i) {
            const QPoint at(i * 8 + 4, i * 4 + 2);
            const QRgb pixel = image.pixel(at);
            const double level = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            if (level > most) {
                most = level;
                best = i;
            }
        }
        return best;
    };
    EXPECT_NE(brightest(first), brightest(second));
    int moved = 0;
    for (int y = 10; y < 400; y += 20) {
        for (int x = 10; x < 800; x += 20) {
            if (largestChannelChange(first.pixel(x, y), second.pixel(x, y)) > 30) {
                ++moved;
            }
        }
    }
    EXPECT_GT(moved, 40);
    // A red cell through the band stays red: scaled down, never mixed with another colour.
    const QRgb red = second.pixel(50, 50);
    EXPECT_LT(qGreen(red), 12);
    EXPECT_LT(qBlue(red), 12);
}

} // namespace
