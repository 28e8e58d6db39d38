#include "Appearance.h"
#include "ColorExtensions.h"
#include "SystemColors.h"

#include <gtest/gtest.h>

using namespace ColorExtensions;

namespace {

// A grey's HSV: hue 0 and saturation 0, so offsets act on a known colour.
QColor hsv(double hue, double saturation, double brightness)
{
    return QColor::fromHsvF(float(hue), float(saturation), float(brightness));
}

} // namespace

TEST(ColorExtensions, HuesWrapIntoTheUnitRange)
{
    struct Case {
        double hue;
        double wrapped;
    };
    for (const Case& c :
         {Case{1.3, 0.3}, Case{-0.3, 0.7}, Case{-1.3, 0.7}, Case{0, 0}, Case{1, 1}, Case{0.45, 0.45}}) {
        EXPECT_NEAR(wrappedHue(c.hue), c.wrapped, 1e-9) << c.hue;
    }
}

TEST(ColorExtensions, AdjustingMovesHueAndLeavesTheRestUnclamped)
{
    // Display P3 of a grey is the same grey, so the hue offsets apply to a known hue of 0.
    const QColor grey = sRGB(0.5, 1);
    EXPECT_NEAR(adjustedComponents(grey, 0.7, 0, 0).hue, 0.7, 1e-6);
    EXPECT_NEAR(adjustedComponents(grey, -0.9, 0, 0).hue, 0.1, 1e-6);
    const HSBA brighter = adjustedComponents(grey, 0, 0, 0.6);
    EXPECT_NEAR(brighter.brightness, hsba(grey).brightness + 0.6, 1e-3);
    EXPECT_GT(brighter.brightness, 1.0) << "unclamped before building";
    EXPECT_NEAR(adjusted(grey, 0, 0, 0.6).valueF(), 1.0, 1e-6) << "clamped when built";
    EXPECT_EQ(adjusted(QColor(), 0.1, 0, 0), QColor(Qt::black));
    // Offset 0 keeps the hue (of the colour's Display P3 form).
    const QColor teal(0, 128, 128);
    EXPECT_NEAR(adjustedComponents(teal, 0, 0, 0).hue, adjustedComponents(teal, 0.25, 0, 0).hue - 0.25, 1e-6);
}

TEST(ColorExtensions, PaletteStepsTheHueAroundTheColour)
{
    struct Case {
        int count;
        QList<double> offsets;
    };
    const QColor grey = sRGB(0.25, 1);
    for (const Case& c :
         {Case{5, {-0.3, -0.15, 0, 0.15, 0.3}}, Case{4, {-0.3, -0.15, 0, 0.15}}, Case{1, {0}}, Case{0, {}}}) {
        const QList<QColor> colors = palette(grey, c.count);
        ASSERT_EQ(colors.size(), c.offsets.size()) << c.count;
        for (qsizetype i = 0; i < colors.size(); ++i) {
            EXPECT_EQ(colors[i], adjusted(grey, c.offsets[i], 0, 1.0)) << c.count << " " << i;
        }
    }
    EXPECT_EQ(palette(QColor(), 3), QList<QColor>(3, QColor()));
}

TEST(ColorExtensions, CappingKeepsTheHue)
{
    const QColor colour = hsv(0.6, 0.3, 0.9);
    const HSBA capped = hsba(ColorExtensions::capped(colour, 0.5, 0.5));
    EXPECT_NEAR(capped.hue, 0.6, 1e-3);
    EXPECT_NEAR(capped.saturation, 0.3, 1e-3);
    EXPECT_NEAR(capped.brightness, 0.5, 1e-3);
    EXPECT_EQ(capped.alpha, 1.0);
    const HSBA raised = hsba(cappedMinimumBrightness(hsv(0.6, 0.8, 0.2), 0.5, 0.7));
    EXPECT_NEAR(raised.saturation, 0.5, 1e-3);
    EXPECT_NEAR(raised.brightness, 0.7, 1e-3);
}

TEST(ColorExtensions, GreysLinearComponentsAndBlends)
{
    EXPECT_EQ(sRGB(1, 0.5), QColor::fromRgbF(1, 1, 1, 0.5));
    const auto linear = linearComponents(sRGB(0.5, 1));
    ASSERT_TRUE(linear);
    EXPECT_NEAR(linear->x(), 0.214, 1e-3);
    EXPECT_EQ(linearComponents(QColor()), std::nullopt);
    EXPECT_EQ(blended(QColor(0, 0, 0, 255), 0.5, QColor(255, 255, 255, 0)),
              QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
}

TEST(Appearance, OnlyTheDarkAppearanceIsDarkAqua)
{
    EXPECT_TRUE(Appearance::isDarkAqua(Appearance::Name::darkAqua));
    EXPECT_FALSE(Appearance::isDarkAqua(Appearance::Name::highContrastDarkAqua));
    EXPECT_FALSE(Appearance::isDarkAqua(Appearance::Name::aqua));
}

TEST(PaletteColors, BrightAccentRisesMoreInTheDark)
{
    const auto brightness = [](Appearance::Name name) {
        const PaletteColors colors = PaletteColors::forAppearance(name, QColor::fromHsvF(0.6f, 0.8f, 0.3f));
        return hsba(colors.brightAccent).brightness;
    };
    const double accent = adjustedComponents(QColor::fromHsvF(0.6f, 0.8f, 0.3f), 0, 0, 0).brightness;
    EXPECT_NEAR(brightness(Appearance::Name::darkAqua), accent + 0.6, 0.01);
    EXPECT_NEAR(brightness(Appearance::Name::aqua), accent + 0.1, 0.01);
    // High contrast dark is not dark aqua: the smaller rise.
    EXPECT_NEAR(brightness(Appearance::Name::highContrastDarkAqua), accent + 0.1, 0.01);

    const PaletteColors light = PaletteColors::forAppearance(Appearance::Name::aqua);
    EXPECT_EQ(light.midLabel, blended(light.label, 0.5, light.secondaryLabel));
    EXPECT_NEAR(light.subtleFill.alphaF(), 0.08, 0.005);
    EXPECT_NE(PaletteColors::forAppearance(Appearance::Name::darkAqua).label, light.label);
}

TEST(PaletteColors, TheSeparatorIsAFaintLineOfTheAppearancesInk)
{
    const struct {
        Appearance::Name name;
        QColor separator;
    } cases[] = {
        {Appearance::Name::aqua, QColor(0, 0, 0, 26)},
        {Appearance::Name::highContrastAqua, QColor(0, 0, 0, 26)},
        {Appearance::Name::darkAqua, QColor(255, 255, 255, 26)},
        {Appearance::Name::highContrastDarkAqua, QColor(255, 255, 255, 26)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PaletteColors::forAppearance(c.name).separator, c.separator) << int(c.name);
        EXPECT_EQ(SystemColors::forAppearance(c.name).separator, c.separator) << int(c.name);
    }
}
