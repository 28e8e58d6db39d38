#include "AIReviewError.h"
#include "AIReviewResult.h"
#include "AIReviewService.h"
#include "MotionLevel.h"
#include "SourceConfidence.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using Flag = QualityFlag;

AIReviewSubmissionSnapshot sized(qint64 width, qint64 height)
{
    AIReviewSubmissionSnapshot snapshot;
    snapshot.width = width;
    snapshot.height = height;
    snapshot.tags = {"one", "two"};
    return snapshot;
}

TEST(AIReviewHeuristicsTest, SnapshotReadsOnlyValuesOfTheRightKind)
{
    SubmissionRecord empty("empty");
    const AIReviewSubmissionSnapshot zeros = AIReviewService::makeSnapshot(empty);
    EXPECT_EQ(zeros.bitrate, 0);
    EXPECT_EQ(zeros.duration, 0);
    EXPECT_EQ(zeros.fileSize, 0);
    EXPECT_EQ(zeros.width, 0);
    EXPECT_TRUE(zeros.tags.isEmpty());
    EXPECT_EQ(AIReviewService::qualityFlags(zeros), QList<Flag>({Flag::missingTags}));

    SubmissionRecord odd("odd");
    odd.record().setValue("width", QStringLiteral("1920"));
    odd.record().setValue("thumbnail", CloudAsset::fromLocalFile("/tmp/x.png"));
    odd.record().setValue("duration", CloudValue(qint64(12)));
    odd.record().setValue("preview", CloudReference{CloudRecordID{"p", "zoneB"}});
    const AIReviewSubmissionSnapshot snapshot = AIReviewService::makeSnapshot(odd);
    EXPECT_EQ(snapshot.width, 0);
    EXPECT_EQ(snapshot.thumbnail, std::nullopt);
    EXPECT_EQ(snapshot.duration, 12.0);
    ASSERT_TRUE(snapshot.preview.has_value());
    EXPECT_EQ(snapshot.preview->recordID(), (CloudRecordID{"p", "zoneB"}));
    EXPECT_EQ(snapshot.preview->ownerName, "__defaultOwner__");
}

TEST(AIReviewHeuristicsTest, SnapshotCopiesEachFieldFromItsOwnKey)
{
    SubmissionRecord full("full");
    full.setTitle("Neon Rain");
    full.setAppVersion("3");
    full.setBitrate(8'000'001);
    full.setDuration(12.5);
    full.setFileSize(12'345'678);
    full.setTags({"neon", "rain"});
    full.setThumbnail(CloudReference{CloudRecordID{"t"}});
    full.setLargeThumbnail(CloudReference{CloudRecordID{"lt"}});
    full.setPreview(CloudReference{CloudRecordID{"p"}});
    full.setLargePreview(CloudReference{CloudRecordID{"lp"}});
    full.setWidth(1920);
    full.setHeight(1080);
    const AIReviewSubmissionSnapshot snapshot = AIReviewService::makeSnapshot(full);
    EXPECT_EQ(snapshot.title, "Neon Rain");
    EXPECT_EQ(snapshot.appVersion, "3");
    EXPECT_EQ(snapshot.bitrate, 8'000'001);
    EXPECT_EQ(snapshot.duration, 12.5);
    EXPECT_EQ(snapshot.fileSize, 12'345'678);
    EXPECT_EQ(snapshot.tags, QStringList({"neon", "rain"}));
    EXPECT_EQ(snapshot.thumbnail->recordName, "t");
    EXPECT_EQ(snapshot.preview->recordName, "p");
    EXPECT_EQ(snapshot.largePreview->recordName, "lp");
    EXPECT_EQ(snapshot.width, 1920);
    EXPECT_EQ(snapshot.height, 1080);
}

TEST(AIReviewHeuristicsTest, EffectiveBitrateFromTheFileWhereKnown)
{
    const struct {
        qint64 fileSize;
        double duration;
        qint64 stored;
        qint64 effective;
        bool low;
    } cases[] = {
        {5'000'000, 20, 9'000'000, 2'000'000, false},
        {4'999'999, 20, 9'000'000, 1'999'999, true},
        {0, 20, 0, 0, false},
        {0, 20, 1'500'000, 1'500'000, true},
        {1'000'000, 0, 3'000'000, 3'000'000, false},
        {std::numeric_limits<qint64>::max(), 1e-9, 0, std::numeric_limits<qint64>::max(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileSize);
        AIReviewSubmissionSnapshot snapshot = sized(1920, 1080);
        snapshot.fileSize = c.fileSize;
        snapshot.duration = c.duration;
        snapshot.bitrate = c.stored;
        EXPECT_EQ(snapshot.effectiveBitrate(), c.effective);
        EXPECT_EQ(AIReviewService::qualityFlags(snapshot).contains(Flag::lowBitrate), c.low);
    }
}

TEST(AIReviewHeuristicsTest, DurationAndShapeFlags)
{
    const struct {
        double duration;
        QList<Flag> flags;
    } durations[] = {{2.99, {Flag::veryShort}}, {3.0, {}}, {120.0, {}}, {120.5, {Flag::veryLong}}, {0, {}}};
    for (const auto& c : durations) {
        SCOPED_TRACE(c.duration);
        AIReviewSubmissionSnapshot snapshot = sized(1920, 1080);
        snapshot.duration = c.duration;
        EXPECT_EQ(AIReviewService::qualityFlags(snapshot), c.flags);
    }
    const struct {
        qint64 width;
        qint64 height;
        bool unusual;
    } shapes[] = {{1920, 1080, false}, {2560, 1080, false}, {3440, 1440, false}, {1080, 1920, false},
                  {1440, 1080, false}, {1280, 1024, false}, {1920, 1200, false}, {1200, 1000, false},
                  {1000, 1000, true},  {1500, 1000, true},  {0, 1080, false}};
    for (const auto& c : shapes) {
        SCOPED_TRACE(QStringLiteral("%1 × %2").arg(c.width).arg(c.height).toStdString());
        EXPECT_EQ(AIReviewService::qualityFlags(sized(c.width, c.height)).contains(Flag::unusualAspectRatio),
                  c.unusual);
    }
}

TEST(AIReviewHeuristicsTest, FlagsComeInTheOrderOfTheRules)
{
    AIReviewSubmissionSnapshot all = sized(1000, 1000);
    all.bitrate = 1'000'000;
    all.duration = 2;
    all.tags = {"only"};
    EXPECT_EQ(AIReviewService::qualityFlags(all),
              QList<Flag>({Flag::lowBitrate, Flag::veryShort, Flag::unusualAspectRatio, Flag::missingTags}));
    all.duration = 200;
    EXPECT_EQ(AIReviewService::qualityFlags(all),
              QList<Flag>({Flag::lowBitrate, Flag::veryLong, Flag::unusualAspectRatio, Flag::missingTags}));
}

TEST(AIReviewHeuristicsTest, QualityScoreWorkedExamples)
{
    const struct {
        qint64 bitrate;
        double motion;
        qint64 width;
        qint64 height;
        qint64 score;
    } cases[] = {
        {6'324'480, 0.5, 1920, 1080, 100}, {2'280'960, 0, 1920, 1080, 100},
        {2'500'000, 0, 1920, 1080, 111},   {12'000'000, 0.5, 1920, 1080, 205},
        {1'505'434, 0, 1920, 1080, 60},    {1'505'433, 0, 1920, 1080, 59},
        {5'000'000, 0.5, 1280, 720, 85},   {20'000'000, 0.5, 3840, 2160, 168},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitrate);
        AIReviewSubmissionSnapshot snapshot = sized(c.width, c.height);
        snapshot.bitrate = c.bitrate;
        EXPECT_EQ(AIReviewService::qualityScore(snapshot, c.motion, snapshot.bitsPerPixelSecond()), c.score);
    }
    EXPECT_EQ(AIReviewService::qualityScore(1920, 1080, 3.05, 0.5), 100);
    SubmissionRecord record("r");
    record.setFileSize(5'000'000);
    record.setDuration(20);
    record.setBitrate(9);
    EXPECT_EQ(AIReviewService::effectiveBitrate(record), 2'000'000);
    record.setDuration(0);
    EXPECT_EQ(AIReviewService::effectiveBitrate(record), 9);
    EXPECT_EQ(AIReviewService::qualityScore(sized(1920, 1080), 0.5, 0), 0);
    EXPECT_EQ(AIReviewService::qualityScore(sized(1920, 1080), 0.5, -3), 0);
    EXPECT_EQ(sized(0, 1080).bitsPerPixelSecond(), 0);
}

TEST(AIReviewHeuristicsTest, RawTextsAndMessages)
{
    EXPECT_EQ(fromRaw<QualityFlag>("Possible copyright issue"), QualityFlag::possibleCopyright);
    EXPECT_EQ(fromRaw<QualityFlag>("possible copyright issue"), std::nullopt);
    EXPECT_EQ(fromRaw<MotionLevel>("Static"), std::nullopt);
    EXPECT_EQ(fromRaw<MotionLevel>("static"), MotionLevel::static_);
    EXPECT_EQ(fromRaw<SourceConfidence>("Vision match (page not scraped)"), SourceConfidence::fromVision);
    for (const QualityFlag flag : allCases<QualityFlag>()) {
        EXPECT_EQ(fromRaw<QualityFlag>(toRaw(flag)), flag);
    }
    EXPECT_EQ(AIReviewError(AIReviewError::Case::apiError, "quota").localizedDescription(),
              "API Error: quota");
    EXPECT_EQ(AIReviewError(AIReviewError::Case::missingAPIKey, "Set a key").localizedDescription(),
              "Set a key");
    EXPECT_EQ(AIReviewError(AIReviewError::Case::noPreview).localizedDescription(),
              "This submission has no preview video to analyse.");
}

} // namespace

namespace {

TEST(AIReviewResultJsonTest, AResultSurvivesItsJsonAndBadValuesAreIgnored)
{
    AIReviewResult result;
    SourceMatch match;
    match.url = "https://www.artstation.com/a";
    match.pageTitle = "A";
    result.sourceMatches = {match};
    result.canonicalSource = match;
    result.suggestedTitle = "Rain";
    result.suggestedCategory = VistrelCategory::moviesTv;
    result.suggestedTags = {"rain", "calm"};
    result.qualityScore = 88;
    result.motionScore = 0.25;
    result.qualityFlags = {QualityFlag::watermark, QualityFlag::possibleCopyright};
    result.sourceConfidence = SourceConfidence::fromVision;
    result.visionError = "offline";
    result.recommendation = ReviewRecommendation::pendingRejection;
    const QJsonObject json = result.toJson();
    EXPECT_EQ(json["suggestedCategory"], "movies-tv");
    EXPECT_EQ(json["qualityFlags"], QJsonArray({"Watermark detected", "Possible copyright issue"}));
    EXPECT_EQ(AIReviewResult::fromJson(json).toJson(), json);
    EXPECT_EQ(AIReviewResult::fromJson(json).canonicalSource->id, match.id);

    const AIReviewResult lenient = AIReviewResult::fromJson(
        {{"qualityFlags", QJsonArray{"Watermark detected", "nonsense", 3, "Watermark detected"}},
         {"qualityScore", "high"},
         {"sourceConfidence", "sure"},
         {"recommendation", 1}});
    EXPECT_EQ(lenient.qualityFlags, QList<QualityFlag>({QualityFlag::watermark}));
    EXPECT_EQ(lenient.qualityScore, 0);
    EXPECT_EQ(lenient.sourceConfidence, SourceConfidence::inferred);
    EXPECT_EQ(lenient.recommendation, ReviewRecommendation::pendingApproval);
}

} // namespace
