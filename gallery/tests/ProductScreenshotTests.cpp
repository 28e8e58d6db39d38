#include "GalleryShot.h"
#include "ScreenshotRegions.h"
#include "SystemColors.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Two screenshots of the aurora page in one run, 0.7 s apart: aurora-<name>-0.png and -1.png.
std::pair<QImage, QImage> shootTwice(const QString& variant, const QString& name)
{
    const QString later = QStringLiteral(VISTREL_SCREENSHOTS_DIR "/") + name + QStringLiteral("-1.png");
    QFile::remove(later);
    const QImage first = shoot(QStringLiteral("aurora"), name + QStringLiteral("-0"), false,
                               {QStringLiteral("--variant"), variant, QStringLiteral("--screenshot"), later});
    return {first, QImage(later).convertToFormat(QImage::Format_RGB32)};
}

TEST(ProductScreenshots, TheAuroraMovesOnlyAtAPositiveSpeed)
{
    const auto [moving0, moving1] = shootTwice(QStringLiteral("spots"), QStringLiteral("aurora"));
    ASSERT_EQ(moving0.size(), QSize(800, 400));
    ASSERT_EQ(moving1.size(), QSize(800, 400));
    EXPECT_NE(moving0, moving1) << "the bands moved between the two screenshots";
    const auto [still0, still1] = shootTwice(QStringLiteral("still"), QStringLiteral("aurora-still"));
    ASSERT_FALSE(still0.isNull());
    EXPECT_EQ(still0, still1) << "speed 0 keeps every band where it began";
}

TEST(ProductScreenshots, AnAuroraBandFillsOnlyTheMiddleColumnAsTallAsTheView)
{
    const QImage red = shoot(QStringLiteral("aurora"), QStringLiteral("aurora-red"), false,
                             {QStringLiteral("--variant"), QStringLiteral("red")});
    ASSERT_EQ(red.size(), QSize(800, 400));
    int reddest = 0;
    for (int y = 0; y < 400; y += 20) {
        for (int x = 0; x < 800; ++x) {
            const QColor c = red.pixelColor(x, y);
            if (x < 200 || x >= 600) {
                ASSERT_EQ(c, QColor(Qt::black)) << "outside the column at " << x << "," << y;
            } else {
                EXPECT_EQ(c.green(), 0) << x << "," << y;
                reddest = std::max(reddest, c.red());
            }
        }
    }
    EXPECT_GT(reddest, 200) << "the band's middle is the spot's own red";
}

} // namespace

namespace {

// The bar's rows (y) and columns (x) where `image` differs from the page's white: its painted extent.
QRect paintedExtent(const QImage& image, const QRect& within)
{
    QRect extent;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The glow is faint; the bar itself is far from white.
            if (c.red() < 200 || c.green() < 200) {
                extent = extent.united(QRect(x, y, 1, 1));
            }
        }
    }
    return extent;
}

double lightness(const QImage& image, const QRect& area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            sum += image.pixelColor(x, y).lightnessF();
        }
    }
    return sum / (area.width() * area.height());
}

TEST(ProductScreenshots, ThePrimaryButtonIsABlueBarThatShrinksAndDarkensWhenPressedAndGreysWhenDisabled)
{
    const QImage enabled = shoot(QStringLiteral("primaryButton"), QStringLiteral("primary-button-enabled"));
    const QImage pressed = shoot(QStringLiteral("primaryButton"), QStringLiteral("primary-button-pressed"),
                                 false, {QStringLiteral("--variant"), QStringLiteral("pressed")});
    const QImage disabled = shoot(QStringLiteral("primaryButton"), QStringLiteral("primary-button-disabled"),
                                  false, {QStringLiteral("--variant"), QStringLiteral("disabled")});
    ASSERT_EQ(enabled.size(), QSize(480, 104));
    ASSERT_EQ(pressed.size(), QSize(480, 104));
    ASSERT_EQ(disabled.size(), QSize(480, 104));
    const QRect row(0, 20, 480, 64);

    // Offered 400 at (40, 30): the bar is 400 × 44 there, less its antialiased edge pixels (the glow
    // below it is too faint to count).
    const QRect bar = paintedExtent(enabled, row);
    EXPECT_NEAR(bar.left(), 40, 1);
    EXPECT_NEAR(bar.width(), 400, 2);
    EXPECT_NEAR(bar.top(), 30, 1);
    EXPECT_NEAR(bar.height(), 44, 2);
    const QColor top = enabled.pixelColor(60, 32);
    const QColor bottom = enabled.pixelColor(60, 71);
    EXPECT_GT(top.blue(), 200);
    EXPECT_LT(top.red(), 60);
    EXPECT_GT(top.blueF() - top.redF(), bottom.blueF() - bottom.redF()) << "fades to 80 % blue at the bottom";

    // Pressed: 95 % about the centre (380 wide) and darker.
    const QRect pressedBar = paintedExtent(pressed, row);
    EXPECT_NEAR(pressedBar.width(), 380, 2);
    EXPECT_NEAR(pressedBar.center().x(), bar.center().x(), 1);
    const QRect middle(100, 40, 40, 20);
    EXPECT_LT(lightness(pressed, middle), lightness(enabled, middle) - 0.05);

    // Disabled: the secondary label's grey at 22 % to 16 % over white, at 80 % opacity; no blue.
    const QColor grey = disabled.pixelColor(60, 50);
    EXPECT_LT(std::abs(grey.red() - grey.blue()), 6) << "grey, not blue";
    EXPECT_GT(grey.lightness(), 180);
    EXPECT_LT(grey.lightness(), 250);

    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("primary-button-enabled"), enabled,
                   {{QStringLiteral("button"), QRectF(bar)}});
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("primary-button-pressed"), pressed,
                   {{QStringLiteral("button"), QRectF(pressedBar)}});
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("primary-button-disabled"),
                   disabled, {{QStringLiteral("button"), QRectF(bar)}});
}

QImage onboarding(const QString& variant, const QString& name)
{
    return shoot(QStringLiteral("onboarding"), QStringLiteral("onboarding-") + name, false,
                 {QStringLiteral("--variant"), variant});
}

TEST(ProductScreenshots, OnboardingPagesShowTheirArtworkButtonAndDots)
{
    const struct {
        const char* variant;
        const char* name;
    } variants[] = {{"intro", "intro"},
                    {"highlightView", "highlight-view"},
                    {"highlightGradient", "highlight-gradient"},
                    {"customEnabled", "custom-enabled"},
                    {"customDisabled", "custom-disabled"},
                    {"contentReserved", "content-reserved"}};
    const QRect button(40, 456, 400, 44);
    for (const auto& v : variants) {
        const QImage shot = onboarding(QString::fromLatin1(v.variant), QString::fromLatin1(v.name));
        ASSERT_EQ(shot.size(), QSize(480, 540)) << v.variant;
        // Left of the title, inside the bar.
        const QColor centre = shot.pixelColor(button.left() + 24, button.center().y());
        const bool disabled =
            QByteArray(v.variant).endsWith("Disabled") || QByteArray(v.variant) == "contentReserved";
        if (disabled) {
            EXPECT_LT(std::abs(centre.red() - centre.blue()), 8) << v.variant << ": a grey bar";
        } else if (QByteArray(v.variant) != "intro") {
            EXPECT_GT(centre.blue(), 180) << v.variant << ": a blue bar at the page's bottom";
            EXPECT_LT(centre.red(), 90) << v.variant;
        }
        saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("onboarding-") + v.name, shot,
                       {{QStringLiteral("button"), QRectF(button)}});
    }

    // The caller's view fills the artwork: 400 × 220 at (40, 40).
    const QImage view = QImage(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/onboarding-highlight-view.png"));
    const QColor orange = view.pixelColor(60, 60);
    EXPECT_GT(orange.red(), 230);
    EXPECT_LT(orange.blue(), 40);
}

TEST(ProductScreenshots, TheOnboardingMovieFillsItsArtworkAndTheDotsMarkThePage)
{
    const QImage video = onboarding(QStringLiteral("highlightVideo"), QStringLiteral("highlight-video"));
    ASSERT_EQ(video.size(), QSize(480, 540));
    // The fixture movie is blue (2b5fd9), cropped to fill the 400 × 220 artwork at (40, 40).
    for (const QPoint at : {QPoint(50, 50), QPoint(240, 150), QPoint(430, 250)}) {
        const QColor c = video.pixelColor(at);
        EXPECT_NEAR(c.red(), 0x2b, 16) << at.x() << "," << at.y();
        EXPECT_NEAR(c.green(), 0x5f, 16) << at.x() << "," << at.y();
        EXPECT_NEAR(c.blue(), 0xd9, 16) << at.x() << "," << at.y();
    }
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("onboarding-highlight-video"),
                   video, {{QStringLiteral("artwork"), QRectF(40, 40, 400, 220)}});

    const QImage dots = onboarding(QStringLiteral("indicator"), QStringLiteral("indicator"));
    ASSERT_EQ(dots.size(), QSize(480, 540));
    // Three dots, 7 apart, 16 px above the bottom: 16 + 7 + 6 + 7 + 6 = 42 wide, centred.
    const int y = 540 - 16 - 3;
    const auto dark = [&](int x) { return dots.pixelColor(x, y).lightness() < 225; };
    EXPECT_FALSE(dark(218));
    EXPECT_TRUE(dark(221)) << "the current page's dot starts";
    EXPECT_TRUE(dark(233)) << "and is 16 wide";
    EXPECT_FALSE(dark(239)) << "7 apart";
    EXPECT_TRUE(dark(244)) << "the next dot is 6 wide";
    EXPECT_FALSE(dark(249));
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("onboarding-indicator"), dots,
                   {{QStringLiteral("dots"), QRectF(219, 540 - 22, 42, 6)}});
}

} // namespace

namespace {

// Whether `area` of `image` holds a pixel darker than `lightness` (text, in these pages).
bool hasDarkPixel(const QImage& image, const QRect& area, int lightness = 140)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y).lightness() < lightness) {
                return true;
            }
        }
    }
    return false;
}

TEST(ProductScreenshots, TheAboutViewShowsIconNameAndVersionInItsMaterialsAndKeepsTheIconColumnWithoutAnIcon)
{
    const QImage full = shoot(QStringLiteral("about"), QStringLiteral("about"));
    const QImage noBuild = shoot(QStringLiteral("about"), QStringLiteral("about-no-build"), false,
                                 {QStringLiteral("--variant"), QStringLiteral("noBuild")});
    const QImage noIcon = shoot(QStringLiteral("about"), QStringLiteral("about-no-icon"), false,
                                {QStringLiteral("--variant"), QStringLiteral("noIcon")});
    ASSERT_FALSE(full.isNull());
    ASSERT_FALSE(noBuild.isNull());
    ASSERT_FALSE(noIcon.isNull());

    // 8 px of the window material (21, opaque without a compositor) above the header's sidebar
    // material (7); the 194-px icon, square, 20 px below the header's top and centred in 260.
    EXPECT_EQ(full.pixelColor(4, 3), QColor(228, 228, 228));
    EXPECT_EQ(full.pixelColor(250, 12), QColor(240, 240, 240));
    const QRect icon(33, 28, 194, 194);
    const auto isIconPurple = [](const QColor& c) {
        return std::abs(c.red() - 0x8e) <= 2 && std::abs(c.green() - 0x44) <= 2 &&
               std::abs(c.blue() - 0xad) <= 2;
    };
    EXPECT_TRUE(isIconPurple(full.pixelColor(icon.center())));
    EXPECT_TRUE(isIconPurple(full.pixelColor(icon.left() + 1, icon.top() + 1)));
    EXPECT_TRUE(isIconPurple(full.pixelColor(icon.right() - 1, icon.bottom() - 1)));
    EXPECT_EQ(full.pixelColor(icon.left() - 2, icon.center().y()), QColor(240, 240, 240));
    EXPECT_EQ(full.pixelColor(icon.right() + 2, icon.center().y()), QColor(240, 240, 240));
    EXPECT_EQ(full.height(), 8 + 194 + 40 + 1 + 50);
    const QRect bar(0, full.height() - 50, full.width(), 50);
    const QRect versionArea(20, bar.top() + 10, 120, 30);
    EXPECT_TRUE(hasDarkPixel(full, versionArea)) << "Version 1.2 (7)";
    EXPECT_FALSE(hasDarkPixel(noBuild, versionArea)) << "no build, no version text";
    EXPECT_EQ(noBuild.size(), full.size());
    EXPECT_TRUE(hasDarkPixel(noBuild, QRect(noBuild.width() - 240, bar.top() + 10, 220, 30)))
        << "the buttons stay";

    // No icon: the column keeps its 260 px, so the credit starts where it did; nothing purple.
    EXPECT_EQ(noIcon.width(), full.width());
    const auto firstDarkColumn = [](const QImage& image) {
        for (int x = 240; x < image.width(); ++x) {
            if (hasDarkPixel(image, QRect(x, 8, 1, image.height() - 60), 200)) {
                return x;
            }
        }
        return -1;
    };
    EXPECT_EQ(firstDarkColumn(noIcon), firstDarkColumn(full));
    EXPECT_GE(firstDarkColumn(noIcon), 260 + 20);
    bool purple = false;
    for (int x = 0; x < 260; x += 4) {
        purple = purple || noIcon.pixelColor(x, 60).blue() > noIcon.pixelColor(x, 60).green() + 40;
    }
    EXPECT_FALSE(purple);

    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("about"), full,
                   {{QStringLiteral("icon"), QRectF(icon)}, {QStringLiteral("bottomBar"), QRectF(bar)}});
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("about-no-build"), noBuild,
                   {{QStringLiteral("version"), QRectF(versionArea)}});
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("about-no-icon"), noIcon,
                   {{QStringLiteral("iconColumn"), QRectF(0, 8, 260, noIcon.height() - 59)}});
}

TEST(ProductScreenshots, TheAcknowledgementsFillTheirBoxAndAnUnreadableFileLeavesItEmpty)
{
    const QImage sample = shoot(QStringLiteral("acknowledgements"), QStringLiteral("acknowledgements"));
    const QImage unreadable =
        shoot(QStringLiteral("acknowledgements"), QStringLiteral("acknowledgements-unreadable"), false,
              {QStringLiteral("--variant"), QStringLiteral("unreadable")});
    ASSERT_EQ(sample.size(), QSize(564, 600));
    ASSERT_EQ(unreadable.size(), QSize(564, 600));
    const QColor background = sample.pixelColor(4, 300);
    const QColor box = sample.pixelColor(20, 300);
    EXPECT_NE(background, box) << "a filled box, 16 px in";
    EXPECT_TRUE(hasDarkPixel(sample, QRect(32, 32, 280, 30))) << "the title";
    EXPECT_TRUE(hasDarkPixel(sample, QRect(32, 300, 500, 200))) << "sections below it";

    // The empty box: 532 × 32 at (16, 16), nothing written.
    EXPECT_EQ(unreadable.pixelColor(30, 30), box);
    EXPECT_EQ(unreadable.pixelColor(30, 60), background);
    EXPECT_FALSE(hasDarkPixel(unreadable, QRect(0, 0, 540, 600), 200));

    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("acknowledgements"), sample,
                   {{QStringLiteral("box"), QRectF(16, 16, 532, 584)}});
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("acknowledgements-unreadable"),
                   unreadable, {{QStringLiteral("box"), QRectF(16, 16, 532, 32)}});
}

} // namespace

namespace {

TEST(ProductScreenshots, FeatureRowsAndTheOnboardingOverlay)
{
    const QImage rows = onboarding(QStringLiteral("featureRows"), QStringLiteral("feature-rows"));
    ASSERT_EQ(rows.size(), QSize(480, 540));
    // 40-px circles at the rows' leading edge in the features' colours, white symbols inside.
    const QColor first = rows.pixelColor(44, 60);
    EXPECT_NEAR(first.red(), 0x58, 12);
    EXPECT_NEAR(first.blue(), 0xd6, 12);
    const QColor second = rows.pixelColor(44, 120);
    EXPECT_NEAR(second.red(), 0xff, 12);
    EXPECT_NEAR(second.green(), 0x95, 12);
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("onboarding-feature-rows"), rows,
                   {{QStringLiteral("rows"), QRectF(40, 40, 400, 180)}});

    const QImage overlay = onboarding(QStringLiteral("overlay"), QStringLiteral("overlay"));
    ASSERT_EQ(overlay.size(), QSize(800, 600));
    // The page is dimmed around the card; the card holds the container and its blue button.
    EXPECT_LT(overlay.pixelColor(10, 10).lightness(), 180) << "dimmed";
    int blue = 0;
    for (int y = 300; y < 600; y += 4) {
        const QColor c = overlay.pixelColor(400 - 180, y);
        blue += (c.blue() > 200 && c.red() < 60) ? 1 : 0;
    }
    EXPECT_GT(blue, 3) << "the card's primary button";
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("onboarding-overlay"), overlay,
                   {{QStringLiteral("card"), QRectF(160, 30, 480, 540)}});
}

} // namespace

namespace {

// The runs of pixels that differ from `background` along row `y`, merged over gaps of up to 8 pixels.
QList<std::pair<int, int>> runsAlong(const QImage& image, int y, const QColor& background)
{
    QList<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const bool differs = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                                 std::abs(c.blue() - background.blue()) >
                             6;
        if (!differs) {
            continue;
        }
        if (!runs.isEmpty() && x - runs.last().second <= 8) {
            runs.last().second = x;
        } else {
            runs.append({x, x});
        }
    }
    return runs;
}

QColor over(const QColor& background, const QColor& color, double alpha)
{
    return QColor::fromRgbF(float(background.redF() * (1 - alpha) + color.redF() * alpha),
                            float(background.greenF() * (1 - alpha) + color.greenF() * alpha),
                            float(background.blueF() * (1 - alpha) + color.blueF() * alpha));
}

TEST(ProductScreenshots, EachBadgeLiesOnItsOwnColourAtFifteenPercent)
{
    const QImage shot = shoot(QStringLiteral("feedback-badges"), QStringLiteral("feedback-badges"));
    ASSERT_EQ(shot.size(), QSize(420, 120));
    const QColor background = shot.pixelColor(4, 4);
    const PaletteColors colors = PaletteColors::forAppearance(Appearance::Name::aqua);
    const QList<std::pair<int, QList<QColor>>> rows{
        {44, {colors.systemOrange, colors.systemBlue, colors.systemGreen, colors.systemRed}},
        {76, {colors.systemOrange, colors.systemPurple, colors.systemGray}}};
    QMap<QString, QRectF> regions;
    for (const auto& [y, tints] : rows) {
        const QList<std::pair<int, int>> runs = runsAlong(shot, y, background);
        ASSERT_EQ(runs.size(), tints.size()) << "badges along " << y;
        for (int index = 0; index < runs.size(); ++index) {
            const QColor fill = shot.pixelColor(runs.at(index).first + 2, y);
            const QColor expected = over(background, tints.at(index), 0.15);
            EXPECT_LE(std::abs(fill.red() - expected.red()), 3) << y << " badge " << index;
            EXPECT_LE(std::abs(fill.green() - expected.green()), 3) << y << " badge " << index;
            EXPECT_LE(std::abs(fill.blue() - expected.blue()), 3) << y << " badge " << index;
            regions.insert(
                QStringLiteral("badge %1 %2").arg(y).arg(index),
                QRectF(runs.at(index).first, y - 8, runs.at(index).second - runs.at(index).first, 16));
        }
    }
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("feedback-badges"), shot, regions);
}

TEST(ProductScreenshots, TheGlassCardLetsTheBandShowThroughWhereTheMaterialCoversIt)
{
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::max(
            {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    for (const bool dark : {false, true}) {
        const QString name = dark ? QStringLiteral("feedback-glass-dark") : QStringLiteral("feedback-glass");
        const QImage shot = shoot(QStringLiteral("feedback-glass"), name, dark);
        ASSERT_EQ(shot.size(), QSize(600, 300)) << dark;
        // The band is a horizontal gradient: down one column, whatever differs from its top is a card.
        const int x = 300;
        const QColor band = shot.pixelColor(x, 5);
        QList<int> cardTops;
        bool inCard = false;
        for (int y = 0; y < shot.height(); ++y) {
            const bool card = distance(shot.pixelColor(x, y), band) > 2;
            if (card && !inCard) {
                cardTops.append(y);
            }
            inCard = card;
        }
        ASSERT_EQ(cardTops.size(), 2) << dark;
        // Inside each card's top padding, clear of its text.
        const QColor material = shot.pixelColor(x, cardTops.at(0) + 6);
        const QColor glass = shot.pixelColor(x, cardTops.at(1) + 6);
        EXPECT_LT(2 * distance(glass, band), distance(material, band))
            << dark << " " << glass.name().toStdString() << " " << material.name().toStdString();
        saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), name, shot,
                       {{QStringLiteral("material"), QRectF(20, cardTops.at(0), 560, 40)},
                        {QStringLiteral("glass"), QRectF(20, cardTops.at(1), 560, 40)}});
    }
}

TEST(ProductScreenshots, TheTopicListAndItemRowsShowTheirBoard)
{
    const QImage list = shoot(QStringLiteral("feedback-list"), QStringLiteral("feedback-list"));
    ASSERT_EQ(list.size(), QSize(600, 560));
    // Three active cards: down the cards' left edge, each card's top and bottom border.
    const QColor page = list.pixelColor(300, 540);
    int borders = 0;
    bool inCard = false;
    for (int y = 90; y < 540; ++y) {
        const QColor edge = list.pixelColor(17, y);
        const bool border = std::abs(edge.red() - page.red()) > 12;
        borders += border && !inCard ? 1 : 0;
        inCard = border;
    }
    EXPECT_EQ(borders, 2 * 3);
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("feedback-list"), list,
                   {{QStringLiteral("rows"), QRectF(16, 90, 568, 270)}});
    const QImage rows = shoot(QStringLiteral("feedback-item-rows"), QStringLiteral("feedback-item-rows"));
    ASSERT_EQ(rows.size(), QSize(560, 420));
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("feedback-item-rows"), rows,
                   {{QStringLiteral("rows"), QRectF(20, 20, 520, 340)}});
    const QImage sheet = shoot(QStringLiteral("create-feedback"), QStringLiteral("create-feedback"));
    EXPECT_FALSE(sheet.isNull());
}

// The sum of the channels' differences.
int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

TEST(ProductScreenshots, TheDetailPageShowsTheSelectedVistrelsArtworkOrTheEmptyState)
{
    // The hero's middle takes the selected page's artwork colour (blurred, a solid fill stays solid);
    // without vistrels the page is the empty state's, with no artwork at all.
    struct Case {
        const char* variant;
        QColor middle;
    };
    for (const Case& c : {Case{"single", QColor(0x2b5fd9)}, Case{"sequence", QColor(0x2f9e44)},
                          Case{"empty", QColor(Qt::white)}}) {
        const QImage shot = shoot(QStringLiteral("vistrelDetail"),
                                  QStringLiteral("gallery-detail-%1").arg(QLatin1String(c.variant)), false,
                                  {QStringLiteral("--variant"), QLatin1String(c.variant)});
        ASSERT_EQ(shot.size(), QSize(1280, 800)) << c.variant;
        const QColor middle = shot.pixelColor(640, 200);
        EXPECT_LE(colourDistance(middle, c.middle), 60) << c.variant << ": " << middle.name().toStdString();
    }
}

// The detail page asking its band for the later toolbar look: no bar, the hero's top edge fading into the
// page's colour under the band, light and dark; the single page without a band is the hero to the top.
TEST(ProductScreenshots, TheDetailPagesLaterToolbarLookFadesTheHerosTopEdgeIntoTheWindow)
{
    // A name of its own: the test above writes "gallery-detail-single" and may run at the same time.
    const QImage earlier =
        shoot(QStringLiteral("vistrelDetail"), QStringLiteral("gallery-detail-single-before-later-toolbar"),
              false, {QStringLiteral("--variant"), QStringLiteral("single")});
    for (const bool dark : {false, true}) {
        const QImage later = shoot(QStringLiteral("vistrelDetail"),
                                   dark ? QStringLiteral("gallery-detail-later-toolbar-dark")
                                        : QStringLiteral("gallery-detail-later-toolbar"),
                                   dark, {QStringLiteral("--variant"), QStringLiteral("laterToolbar")});
        ASSERT_EQ(later.size(), QSize(1280, 800)) << dark;
        const QColor window = dark ? QColor(0x1e1e1e) : QColor(Qt::white);
        // Near the top mostly the window's colour, at the band's foot the hero itself.
        EXPECT_LE(colourDistance(later.pixelColor(640, 1), window),
                  colourDistance(earlier.pixelColor(640, 1), window) / 3)
            << dark << ": " << later.pixelColor(640, 1).name().toStdString();
        EXPECT_LE(colourDistance(later.pixelColor(640, 60), earlier.pixelColor(640, 60)), 12) << dark;
    }
}

TEST(ProductScreenshots, WithoutTheCloudTheDetailPagesRelatedSectionShowsTheOtherVistrels)
{
    // The sequence scrolled to its related section: the spinner gives way to the cards of the two other
    // pages, in the fixture's red and blue.
    const QImage shot =
        shoot(QStringLiteral("vistrelDetail"), QStringLiteral("gallery-detail-related"), false,
              {QStringLiteral("--variant"), QStringLiteral("sequence"), QStringLiteral("--scroll"),
               QStringLiteral("700")});
    ASSERT_EQ(shot.size(), QSize(1280, 800));
    for (const auto& [at, card] :
         {std::pair{QPoint(180, 580), QColor(0xd94030)}, std::pair{QPoint(486, 580), QColor(0x2b5fd9)}}) {
        EXPECT_LE(colourDistance(shot.pixelColor(at), card), 60) << shot.pixelColor(at).name().toStdString();
    }
}
