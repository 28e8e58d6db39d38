#include "GalleryShot.h"
#include "ScreenshotRegions.h"

#include <QColor>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

// The gallery's screenshot "gallery-<name>.png", described by the regions the page's layout gives.
QImage shot(const QString& page, const QString& name, const QMap<QString, QRectF>& regions,
            const QStringList& more = {})
{
    const QString file = QStringLiteral("gallery-") + name;
    const QImage image = shoot(page, file, false, more);
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_TRUE(saveScreenshot(screenshots, file, image, regions)) << name.toStdString();
    return image;
}

double brightness(const QColor& color)
{
    return 0.2126 * color.red() + 0.7152 * color.green() + 0.0722 * color.blue();
}

int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The light appearance's accent colour.
const QColor accent(0, 122, 255);

} // namespace

TEST(ViewPrimitiveScreenshots, PopoverRowsDrawTheirBadgesDividerAndHighlight)
{
    const QMap<QString, QRectF> regions{{"panel", {20, 20, 280, 250}}};
    const QImage rest = shot("popoverRows", "popover-rows", regions);
    ASSERT_EQ(rest.size(), QSize(320, 300));
    // The checked row's badge is filled with the accent colour; the unchecked one is a faint grey.
    const auto badgeFill = [&](int rowTop) {
        QColor best = rest.pixelColor(0, 0);
        for (int y = rowTop; y < rowTop + 40; ++y) {
            const QColor c = rest.pixelColor(38, y);
            if (distance(c, accent) < distance(best, accent)) {
                best = c;
            }
        }
        return best;
    };
    EXPECT_LT(distance(badgeFill(50), accent), 60) << badgeFill(50).name().toStdString();
    EXPECT_GT(distance(badgeFill(84), accent), 150) << badgeFill(84).name().toStdString();

    const QImage hovered = shot("popoverRows", "popover-rows-hover", regions, {"--hover", "200,100"});
    // The hovered row's highlight stops 6 points short of the panel's edges.
    int changedInside = 0;
    int changedAtEdge = 0;
    for (int y = 85; y < 115; ++y) {
        changedInside += distance(rest.pixelColor(250, y), hovered.pixelColor(250, y)) > 6 ? 1 : 0;
        changedAtEdge += distance(rest.pixelColor(23, y), hovered.pixelColor(23, y)) > 6 ? 1 : 0;
    }
    EXPECT_GT(changedInside, 10);
    EXPECT_EQ(changedAtEdge, 0);
}

TEST(ViewPrimitiveScreenshots, APagingButtonFillsWithTheAccentUnderThePointer)
{
    const QMap<QString, QRectF> regions{{"left", {40, 30, 21, 44}}, {"right", {120, 30, 21, 44}}};
    const QImage rest = shot("pagingButton", "paging-button", regions);
    ASSERT_EQ(rest.size(), QSize(180, 104));
    EXPECT_GT(distance(rest.pixelColor(43, 34), accent), 150) << rest.pixelColor(43, 34).name().toStdString();
    // The plates are the regular material: the stripes behind them come out blurred, above the chevron.
    const auto spread = [&rest](QRect area) {
        double low = 255;
        double high = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                low = std::min(low, brightness(rest.pixelColor(x, y)));
                high = std::max(high, brightness(rest.pixelColor(x, y)));
            }
        }
        return high - low;
    };
    EXPECT_GT(spread(QRect(10, 31, 20, 7)), 200) << "the stripes show beside the buttons";
    EXPECT_LT(spread(QRect(42, 31, 17, 7)), 40) << "left plate";
    EXPECT_LT(spread(QRect(122, 31, 17, 7)), 40) << "right plate";
    const QImage hovered = shot("pagingButton", "paging-button-hover", regions, {"--hover", "130,52"});
    EXPECT_LT(distance(hovered.pixelColor(123, 34), accent), 40)
        << hovered.pixelColor(123, 34).name().toStdString();
    EXPECT_GT(distance(hovered.pixelColor(43, 34), accent), 150);
}

TEST(ViewPrimitiveScreenshots, TheStatusOverlayDimsTheWindowUnderItsCard)
{
    for (const bool dark : {false, true}) {
        const QString name = dark ? QStringLiteral("status-overlay-dark") : QStringLiteral("status-overlay");
        const QString file = QStringLiteral("gallery-") + name;
        const QImage image = shoot("statusOverlay", file, dark, {});
        ASSERT_EQ(image.size(), QSize(640, 400)) << dark;
        EXPECT_TRUE(saveScreenshot(screenshots, file, image, {{"card", {188, 100, 264, 198}}}));
        // A red tile seen through the dimming layer: at most half of its brightness is left.
        const QColor dimmed = image.pixelColor(60, 60);
        EXPECT_LT(dimmed.red(), 0xd9 / 2 + 4) << dimmed.name().toStdString();
        EXPECT_GT(dimmed.red(), dimmed.green());
        // The card's material over the same tile: lighter in the light appearance, darker in the dark.
        const QColor tile = image.pixelColor(200, 60);
        const QColor material = image.pixelColor(200, 120);
        if (dark) {
            EXPECT_LT(brightness(material), brightness(tile) - 8) << material.name().toStdString();
        } else {
            EXPECT_GT(brightness(material), brightness(tile) + 40) << material.name().toStdString();
        }
        // The bar's filled part is white; the message light.
        const QColor fill = image.pixelColor(240, 205);
        EXPECT_GT(std::min({fill.red(), fill.green(), fill.blue()}), 235) << fill.name().toStdString();
        int light = 0;
        for (int y = 245; y < 270; ++y) {
            for (int x = 200; x < 440; ++x) {
                light += brightness(image.pixelColor(x, y)) > 200 ? 1 : 0;
            }
        }
        EXPECT_GT(light, 40);
        // The card's shadow darkens the dimmed light window just below it, not far from it.
        if (!dark) {
            const double nearCard = brightness(image.pixelColor(310, 302));
            const double farFromCard = brightness(image.pixelColor(310, 385));
            EXPECT_LT(nearCard, farFromCard - 6) << nearCard << " " << farFromCard;
        }
    }
}

TEST(ViewPrimitiveScreenshots, TheShimmerBandMoves)
{
    // Six grabs over two sweeps: on a busy machine the grabs' times slip, and several may fall where the
    // band is off the row.
    QStringList later;
    QStringList arguments;
    for (int i = 1; i <= 5; ++i) {
        later << screenshots + QStringLiteral("/gallery-shimmer-%1.png").arg(i);
        arguments << QStringLiteral("--screenshot") << later.last();
    }
    const QMap<QString, QRectF> regions{{"placeholder", {40, 40, 400, 240}}};
    QList<QImage> grabs{shot("shimmer", "shimmer-0", regions, arguments)};
    for (const QString& file : later) {
        grabs << QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(grabs.last().isNull()) << file.toStdString();
        EXPECT_TRUE(saveScreenshot(screenshots, QFileInfo(file).completeBaseName(), grabs.last(), regions));
    }
    int mostDiffering = 0;
    for (qsizetype first = 0; first < grabs.size(); ++first) {
        for (qsizetype second = first + 1; second < grabs.size(); ++second) {
            int differing = 0;
            for (int x = 40; x < 440; x += 2) {
                differing +=
                    distance(grabs[first].pixelColor(x, 160), grabs[second].pixelColor(x, 160)) > 6 ? 1 : 0;
            }
            mostDiffering = std::max(mostDiffering, differing);
        }
    }
    EXPECT_GT(mostDiffering, 10);
}

TEST(ViewPrimitiveScreenshots, TheAuroraIsBrighterAtItsCentreThanAtItsRim)
{
    const QImage image =
        shot("auroraBackground", "aurora-background", {{"aurora", {0, 0, 1000, 600}}}, {"--dark"});
    ASSERT_EQ(image.size(), QSize(1000, 600));
    EXPECT_GT(brightness(image.pixelColor(500, 36)), brightness(image.pixelColor(20, 36)) + 8)
        << image.pixelColor(500, 36).name().toStdString() << " "
        << image.pixelColor(20, 36).name().toStdString();
}

TEST(ViewPrimitiveScreenshots, GradientsFollowTheCurveAndFadeOutwards)
{
    const QImage image = shot("gradient", "gradient",
                              {{"curve", {20, 20, 440, 40}},
                               {"oneStep", {20, 80, 440, 40}},
                               {"fade", {20, 140, 210, 210}},
                               {"smoothFade", {250, 140, 210, 210}}});
    ASSERT_EQ(image.size(), QSize(480, 370));
    // Blue at the start, orange at the end, and the ease-in-out middle half-way between.
    EXPECT_GT(image.pixelColor(22, 40).blue(), 180);
    EXPECT_GT(image.pixelColor(457, 40).red(), 200);
    const QColor middle = image.pixelColor(240, 40);
    EXPECT_NEAR(middle.red(), (0x2b + 0xe8) / 2, 30) << middle.name().toStdString();
    // One step is one colour all along.
    EXPECT_LT(distance(image.pixelColor(22, 100), image.pixelColor(457, 100)), 6);
    for (const int x : {125, 355}) {
        EXPECT_GT(brightness(image.pixelColor(x, 245)), 200) << x;
        EXPECT_LT(brightness(image.pixelColor(x, 245 + 98)), 20) << x;
        EXPECT_GT(brightness(image.pixelColor(x, 245 + 30)), brightness(image.pixelColor(x, 245 + 70)));
    }
}

TEST(ViewPrimitiveScreenshots, SectionHeadersSitOnTheBottomOfTheirRow)
{
    const QImage image = shot(
        "sectionHeader", "section-header",
        {{"withSymbol", {20, 20, 440, 36}}, {"textOnly", {20, 76, 440, 36}}, {"empty", {20, 132, 440, 36}}});
    ASSERT_EQ(image.size(), QSize(480, 188));
    // The title's ink sits in the lower part of each 36-point row; the empty row has none.
    const auto inkRows = [&](int top, int fromX, int toX) {
        int first = -1;
        for (int y = top; y < top + 36; ++y) {
            for (int x = fromX; x < toX; ++x) {
                if (brightness(image.pixelColor(x, y)) < 120) {
                    first = first < 0 ? y : first;
                    break;
                }
            }
        }
        return first;
    };
    EXPECT_GT(inkRows(20, 20, 200), 20 + 10);
    EXPECT_GT(inkRows(76, 20, 200), 76 + 10);
    EXPECT_EQ(inkRows(133, 22, 458), -1);
    // The action's text is at the trailing edge, dimmer than the title.
    int trailing = 0;
    for (int x = 360; x < 460; ++x) {
        for (int y = 36; y < 56; ++y) {
            trailing += brightness(image.pixelColor(x, y)) < 200 ? 1 : 0;
        }
    }
    EXPECT_GT(trailing, 10);
}
