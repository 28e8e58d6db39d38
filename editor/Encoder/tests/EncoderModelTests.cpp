#include "AppLogger.h"
#include "EncoderError.h"
#include "LogCapture.h"
#include "LogNumber.h"
#include "OutputPlan.h"
#include "ReencodeJob.h"
#include "VistrelVideoEncoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(VistrelVideoEncoderModel, StartsIdleWithTheInitialDescriptions)
{
    VistrelVideoEncoder encoder;
    EXPECT_EQ(encoder.encodingState(), EncodingState::idle);
    EXPECT_EQ(encoder.progress(), 0);
    EXPECT_FALSE(encoder.isPassthrough());
    EXPECT_EQ(encoder.parameters()->compressionPercentage(), 100.0);
    EXPECT_TRUE(encoder.parameters()->includeAudio());
    EXPECT_EQ(encoder.parameters()->gopSize(), 60);
    EXPECT_EQ(encoder.outputInfo()->colorPrimaries(), "rec709");
    EXPECT_EQ(encoder.outputInfo()->transferFunction(), "rec709");
    EXPECT_EQ(encoder.outputInfo()->colorMatrix(), "rec709");
    EXPECT_EQ(encoder.outputInfo()->estimatedFileSize(), 0);
    EXPECT_EQ(encoder.sourceAsset()->fileName(), "");
    EXPECT_FALSE(encoder.sourceAsset()->isAnalyzed());
}

TEST(VistrelVideoEncoderModel, AQualityChangeBeforeAnalysisOnlyKeepsThePercentage)
{
    LogCapture log;
    VistrelVideoEncoder encoder;
    encoder.setQualityPercentage(75);
    EXPECT_EQ(encoder.parameters()->compressionPercentage(), 75.0);
    EXPECT_EQ(encoder.outputInfo()->targetBitrate(), 0);
    EXPECT_TRUE(log.contains("setQualityPercentage: 75.0%"));
    EXPECT_TRUE(log.contains("🔍 sourceAsset.bitrate is 0, cannot calculate estimated size"));
}

struct QualityCase {
    double sourceBitrate;
    double quality;
    qint64 target;
};

class QualityTarget : public ::testing::TestWithParam<QualityCase> {};

TEST_P(QualityTarget, ScalesTheSourceRateWithinTheClamp)
{
    const QualityCase& c = GetParam();
    VistrelVideoEncoder encoder;
    encoder.sourceAsset()->setBitrate(c.sourceBitrate);
    encoder.setQualityPercentage(c.quality);
    EXPECT_EQ(encoder.outputInfo()->targetBitrate(), c.target);
}

INSTANTIATE_TEST_SUITE_P(Targets, QualityTarget,
                         ::testing::Values(QualityCase{20'000'000, 50, 10'000'000},
                                           QualityCase{5'000'000, 10, 1'000'000},
                                           QualityCase{300'000'000, 100, 200'000'000},
                                           QualityCase{20'000'000, 0, 1'000'000},
                                           QualityCase{8'000'000, 100, 8'000'000}));

TEST(VistrelVideoEncoderModel, QualityChangeLogsTargetAndEstimate)
{
    LogCapture log;
    VistrelVideoEncoder encoder;
    encoder.sourceAsset()->setBitrate(20'000'000);
    encoder.sourceAsset()->setDuration(10);
    encoder.sourceAsset()->setCodecType("hvc1");
    encoder.setQualityPercentage(50);
    EXPECT_TRUE(log.contains("Quality 50.0% -> target bitrate: 10Mbps"));
    EXPECT_TRUE(log.contains("🔍 Quality changed -> estimated file size: 12500000 bytes (12MB)"));
}

struct EstimateCase {
    qint64 target;
    double duration;
    bool audio;
    const char* codec;
    qint64 bytes;
};

class SizeEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(SizeEstimate, CountsVideoAudioAndTheCodecFactor)
{
    const EstimateCase& c = GetParam();
    EXPECT_EQ(VistrelVideoEncoder::estimateSize(c.target, c.duration, c.audio, c.codec), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Estimates, SizeEstimate,
    ::testing::Values(EstimateCase{8'000'000, 10, true, "hvc1", 10'320'000},
                      EstimateCase{8'000'000, 10, false, "hvc1", 10'000'000},
                      EstimateCase{8'000'000, 10, false, "avc1", 7'000'000},
                      EstimateCase{8'000'000, 10, false, "", 8'000'000}, EstimateCase{0, 10, true, "hvc1", 0},
                      EstimateCase{8'000'000, 0, true, "hvc1", 0},
                      EstimateCase{8'000'000, std::numeric_limits<double>::infinity(), true, "hvc1", 0}));

TEST(VistrelVideoEncoderModel, TogglingTheSoundRecomputesTheEstimate)
{
    VistrelVideoEncoder encoder;
    encoder.sourceAsset()->setBitrate(8'000'000);
    encoder.sourceAsset()->setDuration(10);
    encoder.sourceAsset()->setCodecType("hvc1");
    encoder.sourceAsset()->setHasAudio(true);
    encoder.setQualityPercentage(100);
    EXPECT_EQ(encoder.outputInfo()->estimatedFileSize(), 10'320'000);
    encoder.parameters()->setIncludeAudio(false);
    EXPECT_EQ(encoder.outputInfo()->estimatedFileSize(), 10'000'000);
}

struct RateCase {
    float nominal;
    double base;
    double output;
    qint64 gop;
    bool encodable;
};

class FrameRatePlan : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameRatePlan, DoublesARoundedBaseLayer)
{
    const RateCase& c = GetParam();
    const OutputPlan plan = OutputPlan::make(c.nominal, 10, QSize(1920, 1080));
    EXPECT_EQ(plan.baseLayerFrameRate, c.base);
    EXPECT_EQ(plan.frameRate, c.output);
    EXPECT_EQ(plan.gopSize, c.gop);
    EXPECT_EQ(plan.forcedKeyFrameInterval(), qint64(c.output * 4));
    EXPECT_EQ(plan.isEncodable(10), c.encodable);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRatePlan,
                         ::testing::Values(RateCase{25, 13, 26, 52, true}, RateCase{29.97f, 15, 30, 60, true},
                                           RateCase{23.976f, 12, 24, 48, true},
                                           RateCase{60, 30, 60, 120, true}, RateCase{15, 8, 16, 32, true},
                                           RateCase{10, 5, 10, 30, true}, RateCase{7.5f, 4, 8, 30, true},
                                           RateCase{0, 0, 0, 30, false}, RateCase{0.9f, 0, 0, 30, false}));

struct PlanLimitCase {
    QSize size;
    float nominal;
    bool fits;
};

class PlanLimit : public ::testing::TestWithParam<PlanLimitCase> {};

TEST_P(PlanLimit, KeepsToTheEncodersHighestLevel)
{
    const PlanLimitCase& c = GetParam();
    EXPECT_EQ(OutputPlan::make(c.nominal, 10, c.size).fitsLevel(), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PlanLimit,
    ::testing::Values(PlanLimitCase{QSize(3840, 2160), 60, true}, PlanLimitCase{QSize(2160, 3840), 60, true},
                      PlanLimitCase{QSize(4096, 2176), 30, true}, PlanLimitCase{QSize(1920, 1080), 240, true},
                      // Exactly the level's frame, its longest side, and one pixel past the side.
                      PlanLimitCase{QSize(8192, 1088), 30, true}, PlanLimitCase{QSize(8444, 16), 30, true},
                      PlanLimitCase{QSize(8446, 16), 30, false}, PlanLimitCase{QSize(16, 8446), 30, false},
                      PlanLimitCase{QSize(7680, 4320), 30, false},
                      PlanLimitCase{QSize(16000, 9000), 30, false},
                      PlanLimitCase{QSize(16000, 9000), 1, false},
                      PlanLimitCase{QSize(3840, 2160), 120, false},
                      PlanLimitCase{QSize(1920, 1080), 300, false},
                      // HEVC's fastest rate, whatever the size.
                      PlanLimitCase{QSize(16, 16), 300, true}, PlanLimitCase{QSize(16, 16), 302, false},
                      PlanLimitCase{QSize(320, 180), 90000, false}));

struct LengthCase {
    double duration;
    float nominal;
    qint64 listedFrames;
    bool fits;
};

class PlanLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(PlanLength, KeepsToTheLongestVideoPlanned)
{
    const LengthCase& c = GetParam();
    EXPECT_EQ(
        OutputPlan::make(c.nominal, c.duration, QSize(1920, 1080)).fitsLength(c.duration, c.listedFrames),
        c.fits);
}

// The bound: 800,000,000 bytes at 0.6 × 1,000,000 bit/s, 10,666.7 s; its frames at 300 a second.
INSTANTIATE_TEST_SUITE_P(Lengths, PlanLength,
                         ::testing::Values(LengthCase{10, 30, 300, true}, LengthCase{3 * 3600, 30, 0, false},
                                           LengthCase{10'666, 30, 0, true}, LengthCase{10'667, 30, 0, false},
                                           LengthCase{10'666, 300, 0, true},
                                           LengthCase{200'000, 30, 6'000'000, false},
                                           // A short video whose container lists too many frames.
                                           LengthCase{10, 30, 3'200'001, false},
                                           LengthCase{10, 30, 3'200'000, true}));

TEST(OutputPlanTest, ExpectsFramesAtTheOutputRateAndRoundsTheSizeDownToEven)
{
    EXPECT_EQ(OutputPlan::make(30, 10.5, QSize(1920, 1080)).expectedFrameCount, 315);
    EXPECT_EQ(OutputPlan::make(24, 10.5, QSize(1920, 1080)).expectedFrameCount, 252);
    const OutputPlan odd = OutputPlan::make(30, 1, QSize(1279, 719));
    EXPECT_EQ(odd.evenSize, QSize(1278, 718));
    EXPECT_EQ(odd.displaySize, QSize(1279, 719));
    EXPECT_FALSE(OutputPlan::make(30, std::numeric_limits<double>::quiet_NaN(), QSize(2, 2))
                     .isEncodable(std::numeric_limits<double>::quiet_NaN()));
}

struct BitrateCase {
    float dataRate;
    qint64 fileSize;
    double duration;
    double quality;
    double source;
    qint64 target;
};

class AdaptiveBitrate : public ::testing::TestWithParam<BitrateCase> {};

TEST_P(AdaptiveBitrate, PrefersTheTrackRateThenTheFileRate)
{
    const BitrateCase& c = GetParam();
    const auto bitrate =
        VistrelVideoEncoder::calculateAdaptiveBitrate(c.dataRate, c.fileSize, c.duration, c.quality);
    EXPECT_EQ(bitrate.source, c.source);
    EXPECT_EQ(bitrate.target, c.target);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AdaptiveBitrate,
                         ::testing::Values(BitrateCase{250'000'000, 0, 10, 100, 250'000'000, 200'000'000},
                                           BitrateCase{5'000'000, 0, 10, 10, 5'000'000, 1'000'000},
                                           BitrateCase{0, 50'000'000, 20, 50, 20'000'000, 10'000'000},
                                           BitrateCase{0, 50'000'000, 0, 50, 10'000'000, 10'000'000},
                                           BitrateCase{0, 50'000'000, 0, 1, 10'000'000, 10'000'000}));

TEST(VistrelVideoEncoderModel, TheFileRateLineShowsBothRates)
{
    LogCapture log;
    VistrelVideoEncoder::calculateAdaptiveBitrate(0, 50'000'000, 20, 50);
    EXPECT_TRUE(log.contains("Using file size estimate: 20Mbps -> target: 10Mbps"));
}

struct FactorCase {
    const char* codec;
    double factor;
};

class CodecFactor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(CodecFactor, MatchesWholeLowerCasedNames)
{
    EXPECT_EQ(VistrelVideoEncoder::codecEfficiencyFactor(GetParam().codec), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Names, CodecFactor,
                         ::testing::Values(FactorCase{"H.264", 0.7}, FactorCase{"avc1", 0.7},
                                           FactorCase{"hevc", 1.0}, FactorCase{"HVC1", 1.0},
                                           FactorCase{"hvc1 ", 0.8}, FactorCase{"AV01", 0.95},
                                           FactorCase{"XVID", 0.6}, FactorCase{"vp8", 0.75},
                                           FactorCase{"vp09", 0.8}, FactorCase{"av1", 0.8},
                                           FactorCase{"apcn", 0.8}, FactorCase{"", 0.8}));

struct ColorCase {
    const char* primaries;
    const char* transfer;
    const char* matrix;
    AVColorPrimaries expectedPrimaries;
    AVColorTransferCharacteristic expectedTransfer;
    AVColorSpace expectedMatrix;
};

class ColorProperties : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorProperties, MapEachPlanNameOnItsOwnInAnyLetterCase)
{
    ReencodeJob::Settings settings;
    settings.colorPrimaries = QString::fromUtf8(GetParam().primaries);
    settings.transferFunction = QString::fromUtf8(GetParam().transfer);
    settings.colorMatrix = QString::fromUtf8(GetParam().matrix);
    const HevcEncoder::Settings encoder = ReencodeJob::encoderSettings(settings);
    EXPECT_EQ(encoder.colorPrimaries, GetParam().expectedPrimaries);
    EXPECT_EQ(encoder.transferFunction, GetParam().expectedTransfer);
    EXPECT_EQ(encoder.colorMatrix, GetParam().expectedMatrix);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ColorProperties,
    ::testing::Values(
        ColorCase{"rec709", "rec709", "rec709", AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709},
        ColorCase{"BT2020", "PQ", "Rec2020", AVCOL_PRI_BT2020, AVCOL_TRC_SMPTE2084, AVCOL_SPC_BT2020_NCL},
        ColorCase{"rec2020", "SMPTE2084", "bt2020", AVCOL_PRI_BT2020, AVCOL_TRC_SMPTE2084,
                  AVCOL_SPC_BT2020_NCL},
        ColorCase{"DisplayP3", "hlg", "rec709", AVCOL_PRI_SMPTE432, AVCOL_TRC_ARIB_STD_B67, AVCOL_SPC_BT709},
        ColorCase{"p3", "HLG", "p3", AVCOL_PRI_SMPTE432, AVCOL_TRC_ARIB_STD_B67, AVCOL_SPC_BT709},
        ColorCase{"rec709", "hlg", "rec709", AVCOL_PRI_BT709, AVCOL_TRC_ARIB_STD_B67, AVCOL_SPC_BT709},
        // A blank or a point matches nothing.
        ColorCase{"Display P3", "smpte 2084", "BT.2020", AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709},
        ColorCase{"", "", "", AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709}));

namespace {

// A decoder configuration record of `size` bytes with the four bytes that the detection reads.
QByteArray configurationRecord(int size, quint8 chroma, quint8 luma, quint8 chromaDepth, quint8 layers)
{
    QByteArray record(size, '\0');
    record[0] = 1;
    record[16] = char(0xFC | chroma);
    record[17] = char(0xF8 | luma);
    record[18] = char(0xF8 | chromaDepth);
    if (size > 21) {
        record[21] = char(layers | 0x03);
    }
    return record;
}

} // namespace

struct RecordCase {
    const char* name;
    const char* codec;
    QByteArray record;
    bool layered;
};

void PrintTo(const RecordCase& c, std::ostream* out)
{
    *out << c.name;
}

class TemporalLayerDetection : public ::testing::TestWithParam<RecordCase> {};

TEST_P(TemporalLayerDetection, ReadsChromaDepthAndLayers)
{
    EXPECT_EQ(VistrelVideoEncoder::detectHasTSCL(GetParam().codec, GetParam().record), GetParam().layered);
}

INSTANTIATE_TEST_SUITE_P(
    Records, TemporalLayerDetection,
    ::testing::Values(RecordCase{"three layers", "hvc1", configurationRecord(23, 1, 2, 2, 0x18), true},
                      RecordCase{"two layers", "hvc1", configurationRecord(23, 1, 2, 2, 0x10), true},
                      RecordCase{"one layer", "hvc1", configurationRecord(23, 1, 2, 2, 0x08), false},
                      RecordCase{"8-bit", "hvc1", configurationRecord(23, 1, 0, 0, 0x10), false},
                      RecordCase{"4:2:2", "hvc1", configurationRecord(23, 2, 2, 2, 0x10), false},
                      RecordCase{"22 bytes", "hvc1", configurationRecord(22, 1, 2, 2, 0x10), true},
                      RecordCase{"21 bytes", "hvc1", configurationRecord(21, 1, 2, 2, 0x10), false},
                      RecordCase{"hev1", "hev1", configurationRecord(23, 1, 2, 2, 0x10), false}),
    [](const ::testing::TestParamInfo<RecordCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

TEST(VistrelVideoEncoderModel, AShortRecordIsLoggedAsUnreadable)
{
    LogCapture log;
    EXPECT_FALSE(VistrelVideoEncoder::detectHasTSCL("hvc1", QByteArray(21, '\0')));
    EXPECT_TRUE(log.contains("TSCL detection: could not read hvcC box"));
    log.lines.clear();
    EXPECT_FALSE(VistrelVideoEncoder::detectHasTSCL("hev1", QByteArray(21, '\0')));
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(VistrelVideoEncoderModel, TheOutputSizeIsTheFilesOrZero)
{
    QTemporaryDir folder;
    const QString written = folder.filePath("out.mov");
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    file.close();
    EXPECT_EQ(VistrelVideoEncoder::fileSize(written), 1234);
    LogCapture log;
    EXPECT_EQ(VistrelVideoEncoder::fileSize(folder.filePath("missing.mov")), 0);
    EXPECT_TRUE(log.lines.isEmpty());
}

struct LevelCase {
    qint64 width;
    qint64 height;
    double rate;
    int level;
};

class HevcLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(HevcLevel, FollowsThePixelRateBands)
{
    const LevelCase& c = GetParam();
    EXPECT_EQ(VistrelVideoEncoder::hevcLevel(c.width, c.height, c.rate), c.level);
}

INSTANTIATE_TEST_SUITE_P(Bands, HevcLevel,
                         ::testing::Values(LevelCase{854, 480, 30, 93}, LevelCase{1280, 720, 30, 123},
                                           LevelCase{1920, 1080, 30, 153}, LevelCase{1920, 1080, 60, 156},
                                           LevelCase{3840, 2160, 24, 156}, LevelCase{3840, 2160, 30, 153},
                                           LevelCase{2560, 1440, 60, 156}, LevelCase{1280, 720, 29.99, 93}));

struct ErrorCase {
    EncoderError error;
    int code;
    const char* message;
};

class EncoderErrorText : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(EncoderErrorText, CarriesItsCodeAndMessage)
{
    const ErrorCase& c = GetParam();
    EXPECT_EQ(c.error.code(), c.code);
    EXPECT_EQ(c.error.localizedDescription(), QString::fromUtf8(c.message));
    EXPECT_EQ(c.error.typeName(), "VistrelEncoder");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, EncoderErrorText,
    ::testing::Values(
        ErrorCase{EncoderError::noVideoTrack(), 1, "No video track found"},
        ErrorCase{EncoderError::unreadableTrackProperties(), 2,
                  "Unsupported or unreadable video format. Could not read track properties."},
        ErrorCase{EncoderError::unreadableCodecInformation(), 3,
                  "Unsupported video format. Could not read codec information."},
        ErrorCase{EncoderError::analysisFailed("plan text"), 4, "plan text"},
        ErrorCase{EncoderError::sourceTooLarge(16000, 9000, 29.97), 5,
                  "Video too large to encode: 16000×9000 at 29.97 fps. The most is 8,912,896 pixels a frame, "
                  "8,444 on a side, 534,773,760 a second and 300 frames a second."},
        ErrorCase{
            EncoderError::sourceTooLarge(409600, 2160, 30, "4096×2160", "100:1"), 5,
            "Video too large to encode: 409600×2160 (stored 4096×2160 with pixels 100:1 wide) at 30 fps. "
            "The most is 8,912,896 pixels a frame, 8,444 on a side, 534,773,760 a second and 300 frames "
            "a second."},
        ErrorCase{
            EncoderError::sourceTooLong(200000.4, 6000012), 6,
            "Video too long to encode: 200,000 s (6,000,012 frames). The most is 10,666 s and 3,200,000 "
            "frames."},
        ErrorCase{EncoderError::unsupportedTurn(45), 7,
                  "Unsupported video orientation: the video is shown turned by 45°; only quarter turns are "
                  "supported."},
        ErrorCase{EncoderError::mirroredVideo(), 7,
                  "Unsupported video orientation: the video is shown mirrored; mirrored videos are not "
                  "supported."},
        ErrorCase{EncoderError::unsupportedPixelFormat("xyz12le"), 8, "Unsupported pixel format: xyz12le."},
        ErrorCase{EncoderError::noVideoFrames(), 9, "The video track holds no frame that can be decoded."},
        ErrorCase{EncoderError::sourceCutShort(4.97, 10), 14,
                  "The file is cut short: its video stops at 5.0 s of the 10.0 s it states. It may be "
                  "incomplete or damaged."},
        ErrorCase{EncoderError::passthroughReaderFailed(""), 10,
                  "Passthrough: AVAssetReader failed to start — unknown"},
        ErrorCase{EncoderError::passthroughWriterFailed("full"), 11,
                  "Passthrough: AVAssetWriter failed to start — full"},
        ErrorCase{EncoderError::passthroughAppendFailed(0), 12, "Passthrough: failed to append frame 0"},
        ErrorCase{EncoderError::passthroughIncomplete(3, 2), 13,
                  "Passthrough: incomplete — reader=3 writer=2"},
        ErrorCase{EncoderError::noCompressionSession("no device"), 20,
                  "Failed to create compression session: no device"},
        ErrorCase{EncoderError::encodingIncomplete(60, 59, 59), 21,
                  "Encoding incomplete — read=60 encoded=59 written=59"},
        ErrorCase{EncoderError::writeFailed("No space left on device"), 22, "No space left on device"},
        ErrorCase{EncoderError::analysisTimedOut(30), 999, "Analysis timed out after 30 seconds"}));

TEST(LogNumberTest, PrintsTheShortestTextThatReadsBack)
{
    EXPECT_EQ(LogNumber::of(75.0), "75.0");
    EXPECT_EQ(LogNumber::of(double(29.97f)), "29.969999313354492");
    EXPECT_EQ(LogNumber::of(29.97f), "29.97");
    EXPECT_EQ(LogNumber::of(0.0f), "0.0");
    EXPECT_EQ(LogNumber::of(128000.0f), "128000.0");
}
