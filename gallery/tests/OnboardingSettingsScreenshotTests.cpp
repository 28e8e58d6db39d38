#include "GalleryShot.h"
#include "ScreenshotRegions.h"

#include <QFile>
#include <QMap>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// How many pixels of `area` pass `test`.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += test(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// How many pixels of `area` are within `tolerance` of `colour` on every channel.
int pixelsNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 40)
{
    return countPixels(image, area, [&](const QColor& pixel) {
        return std::abs(pixel.red() - colour.red()) <= tolerance &&
               std::abs(pixel.green() - colour.green()) <= tolerance &&
               std::abs(pixel.blue() - colour.blue()) <= tolerance;
    });
}

// How many pixels of `area` are clearly green, whatever the opacity of what draws them.
int greenPixels(const QImage& image, const QRect& area)
{
    return countPixels(image, area,
                       [](const QColor& pixel) { return pixel.green() - std::max(pixel.red(), pixel.blue()) > 50; });
}

// The columns of row `y` that are lighter than the page's #ececec: the card's material.
std::pair<int, int> cardColumns(const QImage& image, int y)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y).lightness() > 244) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

} // namespace

TEST(OnboardingSettingsScreenshots, TheWelcomeIconShowsTheApplicationsIconOrOnlyItsGlowOnTheWindowsTone)
{
    const QImage icon = shoot(QStringLiteral("onboardingArtwork"), QStringLiteral("gallery-onboarding-artwork"));
    const QImage noIcon = shoot(QStringLiteral("onboardingArtwork"), QStringLiteral("gallery-onboarding-artwork-no-icon"),
                                false, {QStringLiteral("--variant"), QStringLiteral("noIcon")});
    const QImage dark = shoot(QStringLiteral("onboardingArtwork"), QStringLiteral("gallery-onboarding-artwork-dark"), true);
    ASSERT_EQ(icon.size(), QSize(1260, 420));
    ASSERT_EQ(noIcon.size(), icon.size());
    ASSERT_EQ(dark.size(), icon.size());

    // The window-icon mock is offered 390 × 195 at (20, 20); the icon sits in its middle.
    const QRect middle(215 - 30, 117 - 30, 60, 60);
    const QColor rose(0xff, 0x2d, 0x55);
    EXPECT_GT(pixelsNear(icon, middle, rose, 60), 600) << "the application's violet-to-rose icon";
    EXPECT_EQ(pixelsNear(noIcon, middle, rose, 60), 0) << "no icon is drawn without one";
    EXPECT_LT(dark.pixelColor(1250, 410).lightness(), 40) << "the window's dark tone";
    EXPECT_GT(icon.pixelColor(1250, 410).lightness(), 220) << "the window's light tone";
    for (const auto& [name, image] : {std::pair{"gallery-onboarding-artwork", icon},
                                      std::pair{"gallery-onboarding-artwork-no-icon", noIcon},
                                      std::pair{"gallery-onboarding-artwork-dark", dark}}) {
        saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QString::fromLatin1(name), image,
                       {{QStringLiteral("windowIcon"), QRectF(20, 20, 390, 195)},
                        {QStringLiteral("browser"), QRectF(440, 20, 400, 255)},
                        {QStringLiteral("lockScreen"), QRectF(870, 20, 357, 238)}});
    }
}

TEST(OnboardingSettingsScreenshots, TheCardKeepsItsSizeInEveryPhaseWithTheErrorLineAndTheCheckmarkInTheirOwn)
{
    const QColor errorRed(0xff, 0x3b, 0x30);
    struct Case {
        const char* variant;
        bool error;
    };
    for (const Case& test : {Case{"awaitingApproval", false}, Case{"needsInstall", false},
                             Case{"needsInstallError", true}, Case{"completed", false}}) {
        SCOPED_TRACE(test.variant);
        const QString name = QStringLiteral("gallery-daemon-card-") + QString::fromLatin1(test.variant);
        // Two more screenshots, 0.7 s apart, after the first: the last comes after the 1 s reveal.
        const QString later = QStringLiteral(VISTREL_SCREENSHOTS_DIR "/") + name;
        const QString revealed = later + QStringLiteral("-revealed.png");
        QFile::remove(revealed);
        const QImage shot = shoot(QStringLiteral("daemonCard"), name, false,
                                  {QStringLiteral("--variant"), QString::fromLatin1(test.variant),
                                   QStringLiteral("--screenshot"), later + QStringLiteral("-0.7s.png"),
                                   QStringLiteral("--screenshot"), revealed});
        ASSERT_EQ(shot.size(), QSize(441, 328));
        // The group box is the 357 × 272 content with 12 and 8 of padding, centred.
        const auto [left, right] = cardColumns(shot, 300);
        EXPECT_NEAR(left, 30, 2);
        EXPECT_NEAR(right - left + 1, 357 + 24, 3);
        EXPECT_EQ(pixelsNear(shot, QRect(30, 240, 381, 60), errorRed, 50) > 20, test.error);
        const QImage afterReveal(revealed);
        ASSERT_FALSE(afterReveal.isNull());
        // The checkmark's spring may still be moving: its green counts at any opacity.
        EXPECT_EQ(greenPixels(afterReveal, QRect(150, 20, 141, 160)) > 500,
                  QLatin1String(test.variant) == QLatin1String("completed"));
        saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), name, shot,
                       {{QStringLiteral("card"), QRectF(30, 20, 381, 288)}});
    }
}

TEST(OnboardingSettingsScreenshots, OnlySelectedChipsTakeTheAccentColour)
{
    // The chips' rows, above the bulk button (whose title is in the accent colour too).
    const QRect chips(0, 10, 400, 140);
    const QColor accent(0x00, 0x7a, 0xff);
    QMap<QString, int> accentPixels;
    for (const char* variant : {"empty", "three", "all"}) {
        const QString name = QStringLiteral("gallery-style-picker-") + QString::fromLatin1(variant);
        const QImage shot = shoot(QStringLiteral("stylePicker"), name, false,
                                  {QStringLiteral("--variant"), QString::fromLatin1(variant)});
        ASSERT_EQ(shot.size(), QSize(400, 200)) << variant;
        accentPixels.insert(QString::fromLatin1(variant), pixelsNear(shot, chips, accent, 30));
        saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), name, shot, {{QStringLiteral("chips"), QRectF(chips)}});
    }
    EXPECT_EQ(accentPixels["empty"], 0);
    EXPECT_GT(accentPixels["three"], 3 * 1500) << "three chips of about 90 × 32";
    EXPECT_GT(accentPixels["all"], accentPixels["three"] * 2) << "eight chips";
}
