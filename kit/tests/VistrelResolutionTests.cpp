#include "VistrelFormat.h"
#include "VistrelResolution.h"

#include <gtest/gtest.h>

TEST(VistrelResolution, TheTierFollowsTheSmallerSide)
{
    using R = VistrelResolution;
    const std::tuple<qint64, qint64, std::optional<R>> cases[] = {
        {1920, 1080, R::hd},
        {1080, 1920, R::hd},
        {1280, 720, R::hd},
        {2560, 1440, R::qhd},
        {3840, 2160, R::fourK},
        {6016, 3384, R::fiveKPlus},
        {2880, 2880, R::fiveKPlus},
        {1280, 719, {}},
        {0, 0, {}},
        {-1, 4000, {}},
        {2159, 4000, R::qhd},
    };
    for (const auto& [width, height, tier] : cases) {
        EXPECT_EQ(resolutionForSize(width, height), tier) << width << "x" << height;
    }
}

TEST(VistrelResolution, IsSatisfiedFromItsMinimumHeight)
{
    EXPECT_TRUE(isSatisfied(VistrelResolution::hd, 1280, 720));
    EXPECT_FALSE(isSatisfied(VistrelResolution::fourK, 3840, 2159));
    EXPECT_TRUE(isSatisfied(VistrelResolution::fourK, 2160, 3840));
    EXPECT_EQ(minimumSize(VistrelResolution::hd), QSize(1280, 720));
    EXPECT_EQ(minimumSize(VistrelResolution::fiveKPlus), QSize(5120, 2880));
}

TEST(VistrelResolution, RawValuesAndTexts)
{
    EXPECT_EQ(allCases<VistrelResolution>(),
              (QList<VistrelResolution>{VistrelResolution::hd, VistrelResolution::qhd,
                                        VistrelResolution::fourK, VistrelResolution::fiveKPlus}));
    EXPECT_EQ(fromRaw<VistrelResolution>("5K+"), VistrelResolution::fiveKPlus);
    EXPECT_EQ(fromRaw<VistrelResolution>("4K"), VistrelResolution::fourK);
    EXPECT_FALSE(fromRaw<VistrelResolution>("4k"));
    EXPECT_EQ(title(VistrelResolution::qhd), "QHD");
    EXPECT_EQ(subtitle(VistrelResolution::hd), QStringLiteral("1080p and below (1920\u00d71080)"));
    EXPECT_EQ(symbol(VistrelResolution::fourK), "4k.tv");
    EXPECT_EQ(sortIndex(VistrelResolution::fiveKPlus), 3);
}

TEST(VistrelFormat, UltrawideFromARatioOfTwoPointTwo)
{
    using F = VistrelFormat;
    const std::tuple<qint64, qint64, std::optional<F>> cases[] = {
        {2200, 1000, F::ultrawide}, {2199, 1000, F::standard},  {0, 1000, {}}, {1000, 0, {}},
        {1000, 5000, F::standard},  {3440, 1440, F::ultrawide},
    };
    for (const auto& [width, height, format] : cases) {
        EXPECT_EQ(formatForSize(width, height), format) << width << "x" << height;
    }
    EXPECT_TRUE(isUltrawide(2.2));
    EXPECT_FALSE(isUltrawide(2.19));
    EXPECT_EQ(fromRaw<VistrelFormat>("Ultrawide"), F::ultrawide);
    EXPECT_FALSE(fromRaw<VistrelFormat>("ultrawide"));
    EXPECT_EQ(subtitle(F::standard), "16:9, 16:10, and 4:3 aspect ratios");
    EXPECT_EQ(symbol(F::ultrawide), "rectangle.split.1x2");
    EXPECT_EQ(aspectRatioRange(F::ultrawide), std::pair(2.2, 10.0));
}
