#include "ColorHex.h"
#include "HexFormatter.h"
#include "LinearColor.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

struct Rgba {
    int red, green, blue, alpha;
};

void expectColor(const std::optional<QColor>& color, Rgba expected, const QString& text)
{
    ASSERT_TRUE(color.has_value()) << text.toStdString();
    EXPECT_EQ(color->spec(), QColor::Rgb);
    EXPECT_EQ(color->rgba(), qRgba(expected.red, expected.green, expected.blue, expected.alpha))
        << text.toStdString();
    // Each channel is its byte divided by 255.
    EXPECT_FLOAT_EQ(color->greenF(), expected.green / 255.0f) << text.toStdString();
    EXPECT_FLOAT_EQ(color->alphaF(), expected.alpha / 255.0f) << text.toStdString();
}

} // namespace

TEST(ColorHex, ReadsWholeHexadecimalTexts)
{
    const std::vector<std::pair<QString, Rgba>> cases{
        {"#ff8000", {255, 128, 0, 255}},    {"80FF0040", {128, 255, 0, 64}},
        {"ABC", {0xAB, 0xCA, 0xBC, 255}},   // repeated as a whole: ABCABC
        {"F", {255, 255, 255, 255}},        // FFFFFF
        {"ABCD", {0xAB, 0xCD, 0xAB, 255}},  // ABCDAB
        {"12345", {0x12, 0x34, 0x51, 255}}, // 123451
        {"0x00FF00", {0, 255, 0, 255}},     // the prefix is dropped whole
        {"0XFF0000", {255, 0, 0, 255}},     {"  #336699\n", {0x33, 0x66, 0x99, 255}},
        {"#80ff0040", {128, 255, 0, 64}},
    };
    for (const auto& [text, expected] : cases) {
        expectColor(colorFromHexString(text), expected, text);
    }
}

TEST(ColorHex, AnythingElseGivesNoColour)
{
    for (const QString text : {"", "#", "0x", "zz", "rgb(255,0,0)", "1234567", "123456789", "FF 00 00",
                               "#0xFF0000", "##FF0000", "GG0000", "FF00001", "+FF0000", "FF0000 alpha"}) {
        EXPECT_EQ(colorFromHexString(text), std::nullopt) << text.toStdString();
    }
}

TEST(ColorHex, WritesSixUpperCaseDigitsFromClampedComponents)
{
    const std::vector<std::pair<QList<float>, QString>> cases{
        {{1, 0.5f, 0}, "FF8000"}, // 127.5 rounds up
        {{0.2f, 0.4f, 0.6f, 0.1f}, "336699"},
        {{1.5f, 0, 0}, "FF0000"},
        {{-0.5f, 2, 0.0f}, "00FF00"},
        {{std::numeric_limits<float>::quiet_NaN(), 0, 0}, "000000"},
        {{0, 0, 0}, "000000"},
    };
    for (const auto& [components, expected] : cases) {
        EXPECT_EQ(hexString(components), expected);
    }
    EXPECT_EQ(hexString(QList<float>{1, 0}), std::nullopt);
    EXPECT_EQ(hexString(QList<float>{}), std::nullopt);
}

TEST(ColorHex, WritesAColoursRedGreenAndBlue)
{
    EXPECT_EQ(hexString(QColor(255, 128, 0, 10)), "FF8000");
    EXPECT_EQ(hexString(QColor::fromHsv(120, 255, 255)), "00FF00");
    EXPECT_EQ(hexString(QColor::fromCmykF(0, 1, 1, 0)), "FF0000");
    EXPECT_EQ(hexString(QColor::fromRgbF(1.5f, 0.5f, -1.0f)), "FF8000");
    EXPECT_EQ(hexString(QColor()), std::nullopt);
    // What is read is written back the same, whatever case it was read in.
    for (const QString text : {"FF8000", "0A0B0C", "abcdef"}) {
        EXPECT_EQ(hexString(*colorFromHexString(text)), text.toUpper());
    }
}

TEST(LinearColor, DecodesTheSrgbTransferFunction)
{
    const std::vector<std::pair<QColor, QVector4D>> cases{
        {QColor(0, 0, 0), {0, 0, 0, 1}},
        {QColor(255, 255, 255, 0), {1, 1, 1, 0}},
        // 0.5 lies on the power curve, 10/255 on the linear segment below 0.04045.
        {QColor::fromRgbF(0.5f, 10 / 255.0f, 1, 0.5f), {0.21404114f, 10 / 255.0f / 12.92f, 1, 0.5f}},
        {QColor::fromHsvF(0, 0, 0.5f), {0.21404114f, 0.21404114f, 0.21404114f, 1}},
        // Extended components beyond 0...1 keep their sign and are not clamped.
        {QColor::fromRgbF(2.0f, -0.5f, 0), {4.9538f, -0.21404114f, 0, 1}},
    };
    for (const auto& [color, expected] : cases) {
        const std::optional<QVector4D> linear = linearSRGBComponents(color);
        ASSERT_TRUE(linear.has_value()) << color.name().toStdString();
        for (int i = 0; i < 4; ++i) {
            // QColor keeps 16-bit channels (and half floats when extended), so a small tolerance.
            EXPECT_NEAR((*linear)[i], expected[i], 2e-3 * std::max(1.0f, std::abs(expected[i])))
                << color.name().toStdString() << " component " << i;
        }
    }
    EXPECT_EQ(linearSRGBComponents(QColor()), std::nullopt);
}

TEST(LinearColor, SharedSpaceIsLinearSrgb)
{
    EXPECT_EQ(&sharedLinearSRGB(), &sharedLinearSRGB());
    EXPECT_EQ(sharedLinearSRGB(), QColorSpace(QColorSpace::SRgbLinear));
    EXPECT_EQ(sharedLinearSRGB().transferFunction(), QColorSpace::TransferFunction::Linear);
}

TEST(HexFormatter, PartialStringValidation)
{
    const HexFormatter& formatter = HexFormatter::shared();
    const std::vector<std::pair<QString, bool>> cases{
        {"FF00aa", true}, {"FF00AA0", false}, {"#FF", false}, {"", true},
        {"12", true},     {"g", false},       {"ÄB", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(formatter.isPartialStringValid(text), valid) << text.toStdString();
        QString input = text;
        int position = 0;
        EXPECT_EQ(formatter.validate(input, position), valid ? QValidator::Acceptable : QValidator::Invalid);
    }
}

TEST(HexFormatter, StringAndObjectValues)
{
    const HexFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(QString("ff00aa")), "ff00aa");
    EXPECT_EQ(formatter.stringForObjectValue(QString("FFF")), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(QString("FF00AG")), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(123456), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(QVariant()), std::nullopt);

    EXPECT_EQ(formatter.getObjectValue("#12AB34"), "12AB34");
    EXPECT_EQ(formatter.getObjectValue("12AB34"), "12AB34");
    EXPECT_EQ(formatter.getObjectValue("##zz"), "#zz"); // one "#" only, and no check of the digits
    EXPECT_EQ(&HexFormatter::shared(), &HexFormatter::shared());
}
