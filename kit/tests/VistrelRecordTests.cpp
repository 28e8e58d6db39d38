#include "VistrelRecord.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    qint64 width;
    qint64 height;
    std::optional<double> storedAspectRatio;
    std::optional<VistrelResolution> resolution;
    std::optional<VistrelFormat> format;
    QString label;
};

VistrelRecord recordOf(const SizeCase& c)
{
    VistrelRecord record;
    record.setWidth(c.width);
    record.setHeight(c.height);
    record.setAspectRatio(c.storedAspectRatio);
    return record;
}

} // namespace

TEST(VistrelRecord, DerivesTierFormatAndLabelFromTheStoredDimensions)
{
    using R = VistrelResolution;
    using F = VistrelFormat;
    const SizeCase cases[] = {
        {3840, 2160, {}, R::fourK, F::standard, "4K"},
        {5120, 2160, {}, R::fourK, F::ultrawide, "4K"},
        {2880, 5120, {}, R::fiveKPlus, F::standard, "5K+"},
        {1920, 1080, {}, R::hd, F::standard, "HD"},
        {2560, 1440, {}, R::qhd, F::standard, "QHD"},
        {1280, 719, {}, {}, F::standard, QStringLiteral("1280\u00d7719")},
        {640, 480, {}, {}, F::standard, QStringLiteral("640\u00d7480")},
        {0, 1080, {}, {}, {}, "Unknown"},
        {-5, 3000, {}, {}, {}, "Unknown"},
        // A stored ratio decides the format, whatever the dimensions.
        {1920, 1080, 2.2, R::hd, F::ultrawide, "HD"},
        {2560, 1080, 1.0, R::hd, F::standard, "HD"},
        {0, 0, 3.0, {}, F::ultrawide, "Unknown"},
    };
    for (const SizeCase& c : cases) {
        const VistrelRecord record = recordOf(c);
        const std::string name = QStringLiteral("%1x%2").arg(c.width).arg(c.height).toStdString();
        EXPECT_EQ(record.computedResolution(), c.resolution) << name;
        EXPECT_EQ(record.computedFormat(), c.format) << name;
        EXPECT_EQ(record.resolutionLabel(), c.label) << name;
    }
}

TEST(VistrelRecord, TheAspectRatioIsComputedFromTheDimensionsOnly)
{
    VistrelRecord record;
    record.setAspectRatio(1.0);
    EXPECT_FALSE(record.computedAspectRatio());
    record.setWidth(5120);
    record.setHeight(2160);
    EXPECT_DOUBLE_EQ(*record.computedAspectRatio(), 5120.0 / 2160.0);
}

TEST(VistrelRecord, AnEmptyRecordHasNoDerivedValues)
{
    const VistrelRecord record;
    EXPECT_FALSE(record.computedResolution());
    EXPECT_FALSE(record.computedFormat());
    EXPECT_FALSE(record.computedAspectRatio());
    EXPECT_EQ(record.resolutionLabel(), "Unknown");
}

TEST(VistrelRecord, AWidthStoredAsTextReadsAsZeroButAStoredRatioStillDecides)
{
    VistrelRecord record;
    CloudRecord raw = record.record();
    raw.setValue(QStringLiteral("width"), QStringLiteral("3840"));
    record.setHeight(2160);
    EXPECT_EQ(record.width(), 0);
    EXPECT_FALSE(record.computedResolution());
    EXPECT_FALSE(record.computedFormat());
    EXPECT_EQ(record.resolutionLabel(), "Unknown");
    record.setAspectRatio(2.4);
    EXPECT_EQ(record.computedFormat(), VistrelFormat::ultrawide);
}

TEST(VistrelRecord, HasThirtyTwoLabelsFromAppVersionToQualityScore)
{
    const QStringList labels = VistrelRecord().propertyLabels();
    ASSERT_EQ(labels.size(), 32);
    EXPECT_EQ(labels.first(), "_appVersion");
    EXPECT_EQ(labels.last(), "_qualityScore");
}
