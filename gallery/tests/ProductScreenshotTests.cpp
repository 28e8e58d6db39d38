#include "GalleryShot.h"
#include "ScreenshotRegions.h"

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
    const QImage pressed = shoot(QStringLiteral("primaryButton"), QStringLiteral("primary-button-pressed"), false,
                                 {QStringLiteral("--variant"), QStringLiteral("pressed")});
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
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("primary-button-disabled"), disabled,
                   {{QStringLiteral("button"), QRectF(bar)}});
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
        const bool disabled = QByteArray(v.variant).endsWith("Disabled") || QByteArray(v.variant) == "contentReserved";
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
    saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("onboarding-highlight-video"), video,
                   {{QStringLiteral("artwork"), QRectF(40, 40, 400, 220)}});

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
