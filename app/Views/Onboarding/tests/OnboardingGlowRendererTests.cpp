#include "OnboardingGlowRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage dot(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixel(size / 2, size / 2, qRgba(255, 255, 255, 255));
    return image;
}

TEST(OnboardingGlowRendererTest, TheBlurSpreadsADotAsAGaussianOfItsDeviation)
{
    for (const double deviation : {3.0, 8.0, 16.0}) {
        SCOPED_TRACE(deviation);
        QImage image = dot(161);
        // A dot of 255 would round away: one of 255 per pixel spread over hundreds of pixels.
        QImage bright(161, 161, QImage::Format_ARGB32_Premultiplied);
        bright.fill(Qt::transparent);
        for (int y = 75; y <= 85; ++y) {
            for (int x = 75; x <= 85; ++x) {
                bright.setPixel(x, y, qRgba(255, 255, 255, 255));
            }
        }
        OnboardingGlowRenderer::blur(bright, deviation);
        double sum = 0;
        double moment = 0;
        for (int x = 0; x < 161; ++x) {
            const double alpha = qAlpha(bright.pixel(x, 80));
            sum += alpha;
            moment += alpha * (x - 80) * (x - 80);
            EXPECT_EQ(qAlpha(bright.pixel(x, 80)), qAlpha(bright.pixel(160 - x, 80))) << "symmetric at " << x;
            EXPECT_EQ(qAlpha(bright.pixel(x, 80)), qAlpha(bright.pixel(80, x))) << "the same both ways at " << x;
            const QRgb pixel = bright.pixel(x, 80);
            EXPECT_LE(qRed(pixel), qAlpha(pixel)) << "still premultiplied";
        }
        // The square's own spread (11 px wide: variance 10) adds to the blur's.
        const double variance = moment / sum - 10;
        EXPECT_NEAR(std::sqrt(variance), deviation, 0.15 * deviation + 0.5);
        EXPECT_EQ(qAlpha(bright.pixel(0, 0)), 0) << "nothing beyond the blur's reach";
        OnboardingGlowRenderer::blur(image, 0);
        EXPECT_EQ(image, dot(161)) << "no deviation, no change";
    }
}

TEST(OnboardingGlowRendererTest, TheGlowReachesPastItsAreaFadesOutAndCarriesTheIcon)
{
    OnboardingGlowRenderer::Parameters parameters;
    parameters.size = QSizeF(390, 195);
    parameters.stops = {QColor(200, 0, 0), QColor(0, 0, 200), QColor(0, 200, 0)};
    parameters.layerBlur = 16;
    // The scaled ellipse stands 0.275 × 390 out on either side, then the blur's three deviations.
    const double margin = OnboardingGlowRenderer::margin(parameters);
    EXPECT_DOUBLE_EQ(margin, std::ceil(0.275 * 390 + 48));
    const QImage plain = OnboardingGlowRenderer::render(parameters);
    ASSERT_EQ(plain.size(), QSize(int(390 + 2 * margin), int(195 + 2 * margin)));
    const QPoint centre(int(margin) + 195, int(margin) + 97);
    EXPECT_GT(qAlpha(plain.pixel(centre)), 250) << "the ellipse covers the middle";
    EXPECT_GT(qBlue(plain.pixel(centre)), 150) << "the middle stop at the middle";
    EXPECT_GT(qAlpha(plain.pixel(int(margin) - 60, centre.y())), 200) << "nothing cuts the ellipse to the area";
    EXPECT_EQ(qAlpha(plain.pixel(0, 0)), 0) << "clear at the corners";
    EXPECT_EQ(qAlpha(plain.pixel(0, centre.y())), 0) << "clear at the blur's reach";

    parameters.devicePixelRatio = 0.5;
    EXPECT_EQ(OnboardingGlowRenderer::render(parameters).size(),
              QSize(int(std::ceil((390 + 2 * margin) / 2)), int(std::ceil((195 + 2 * margin) / 2))));
    parameters.devicePixelRatio = 1;

    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(255, 255, 0));
    parameters.icon = icon;
    parameters.iconSize = 369;
    parameters.iconBlur = 20;
    parameters.iconOpacity = 0.5;
    // The icon's square stands 95 px below the area (8 of them its offset), then both blurs.
    const double iconMargin = OnboardingGlowRenderer::margin(parameters);
    EXPECT_DOUBLE_EQ(iconMargin, 95 + 60 + 48);
    const QImage laid = OnboardingGlowRenderer::render(parameters);
    const QPoint middle(int(iconMargin) + 195, int(iconMargin) + 105);
    EXPECT_GT(qRed(laid.pixel(middle)) + qGreen(laid.pixel(middle)), 2 * qBlue(laid.pixel(middle)))
        << "the icon's yellow over the ellipse";
    EXPECT_EQ(qAlpha(laid.pixel(0, 0)), 0);

    // Plus-lighter adds the icon's light to the ellipse's: every channel at least as bright as the
    // covering blend leaves it, and the ellipse's blue kept where the covering yellow hid half of it.
    parameters.iconPlusLighter = true;
    const QImage added = OnboardingGlowRenderer::render(parameters);
    const QRgb covered = laid.pixel(middle);
    const QRgb lighter = added.pixel(middle);
    EXPECT_GE(qRed(lighter), qRed(covered));
    EXPECT_GE(qGreen(lighter), qGreen(covered));
    EXPECT_GT(qBlue(lighter), qBlue(covered) + 20);
    EXPECT_EQ(qAlpha(added.pixel(0, 0)), 0);
}

} // namespace
