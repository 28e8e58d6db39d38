#include "Fixtures.h"
#include "MediaInfo.h"
#include "MotionLevel.h"
#include "TemporaryFolderTest.h"
#include "VideoQualityAnalyzer.h"

#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

double motionOf(const QString& file)
{
    return QCoro::waitFor(VideoQualityAnalyzer::analyzeMotion(file));
}

// The score the editor computes for an encoded file.
qint64 scoreOf(const QString& file, double motion)
{
    const MediaInfo info = MediaInfo::probe(file);
    const qint64 bitrate = qint64(double(QFileInfo(file).size()) * 8 / info.duration);
    return VideoQualityAnalyzer::videoQualityScore(
        info.width, info.height, VideoQualityAnalyzer::bitsPerPixel(bitrate, info.width, info.height),
        motion);
}

} // namespace

TEST(VideoQualityAnalyzer, ScoresTheDataRateAgainstTheTarget)
{
    struct Case {
        qint64 width;
        qint64 height;
        double bitsPerPixel;
        double motion;
        qint64 score;
    };
    for (const Case& c : {
             Case{1920, 1080, 1.1, 0, 100},
             Case{1280, 720, 1.1, 0, 44},    // scaled by its share of 1920 × 1080
             Case{3840, 2160, 0.55, 0, 100}, // the target is halved
             Case{1920, 1080, 2.0, 0.5, 59}, // just below the editor's gate
             Case{1920, 1080, 5.0, 1, 100},
             Case{1920, 1080, 0.165, 0, 0}, // 15 % of the target
             Case{1920, 1080, 0.1, 0, 0},   // below it: never negative
             Case{1920, 1080, 0, 0, 0},
             Case{1920, 1080, -1, 0, 0},
             Case{1920, 1080, notANumber, 0, 0},
             Case{1920, 1080, 1.1, notANumber, 0},
             Case{0, 1080, 1.1, 0, 0},
             Case{-1920, 1080, 1.1, 0, 0},
             Case{1920, 1080, 11, 0, 1158}, // no upper bound
             Case{1920, 1080, std::numeric_limits<double>::infinity(), 0, std::numeric_limits<qint64>::max()},
         }) {
        EXPECT_EQ(VideoQualityAnalyzer::videoQualityScore(c.width, c.height, c.bitsPerPixel, c.motion),
                  c.score)
            << c.width << "x" << c.height << " at " << c.bitsPerPixel << " motion " << c.motion;
    }
}

TEST(VideoQualityAnalyzer, DividesTheBitRateByThePixels)
{
    EXPECT_DOUBLE_EQ(VideoQualityAnalyzer::bitsPerPixel(2073600, 1920, 1080), 1.0);
    EXPECT_DOUBLE_EQ(VideoQualityAnalyzer::bitsPerPixel(1000, 10, 10), 10.0);
    for (const auto& [bitrate, width, height] : {std::tuple<qint64, qint64, qint64>{1000, 0, 10},
                                                 {1000, 10, 0},
                                                 {0, 10, 10},
                                                 {-5, 10, 10},
                                                 {1000, -10, -10}}) {
        EXPECT_EQ(VideoQualityAnalyzer::bitsPerPixel(bitrate, width, height), 0.0);
    }
}

TEST(VideoQualityAnalyzer, AnEncodeThatLeftItsBudgetUnspentMeetsItsTargetOneThatSpentItIsScoredByItsRate)
{
    constexpr qint64 fullHd = 1920 * 1080;
    struct Case {
        const char* what;
        qint64 width;
        qint64 height;
        qint64 bitrate;
        qint64 budget;
        double motion;
        qint64 score;
    };
    for (const Case& c : {
             // 221 kbit/s of a sharp clock on flat colour where 700 kbit/s were allowed.
             Case{"flat, budget left", 1920, 1080, 221'000, 700'000, 0.027, 100},
             Case{"at 80 % of the budget", 1920, 1080, 560'000, 700'000, 0.027, 100},
             Case{"above 80 % of the budget", 1920, 1080, 561'000, 700'000, 0.027, 8},
             // Heavy motion that took its whole budget: its rate against five bits per pixel.
             Case{"noise, budget spent", 1920, 1080, 980'000, 1'000'000, 1.0, 0},
             Case{"spent beyond the target", 1920, 1080, 2 * fullHd, 4 * fullHd, 0, 196},
             Case{"a copy has no budget", 1920, 1080, 221'000, 0, 0.027, 0},
             Case{"a small frame keeps its factor", 1280, 720, 100'000, 1'000'000, 0, 44},
             Case{"nothing spent", 1920, 1080, 0, 700'000, 0, 0},
         }) {
        const VideoQualityAnalyzer::EncodeJudgement judged =
            VideoQualityAnalyzer::judgeEncode(c.width, c.height, c.bitrate, c.budget, c.motion);
        EXPECT_EQ(judged.score, c.score) << c.what;
        EXPECT_DOUBLE_EQ(judged.bitsPerPixel,
                         VideoQualityAnalyzer::bitsPerPixel(c.bitrate, c.width, c.height))
            << c.what;
        EXPECT_DOUBLE_EQ(judged.targetBitsPerPixel,
                         VideoQualityAnalyzer::targetBitsPerPixel(c.width, c.height, c.motion))
            << c.what;
    }
    EXPECT_DOUBLE_EQ(VideoQualityAnalyzer::targetBitsPerPixel(1920, 1080, 0), 1.1);
    EXPECT_DOUBLE_EQ(VideoQualityAnalyzer::targetBitsPerPixel(3840, 2160, 1), 2.5);
}

TEST(MotionLevel, ClassifiesMotionAtItsThresholds)
{
    struct Case {
        double motion;
        MotionLevel level;
    };
    for (const Case& c :
         {Case{0, MotionLevel::static_}, Case{0.0999, MotionLevel::static_}, Case{0.1, MotionLevel::slow},
          Case{0.2999, MotionLevel::slow}, Case{0.3, MotionLevel::medium}, Case{0.5, MotionLevel::medium},
          Case{0.6, MotionLevel::dynamic}, Case{1, MotionLevel::dynamic},
          Case{notANumber, MotionLevel::dynamic}}) {
        EXPECT_EQ(motionLevel(c.motion), c.level) << c.motion;
    }
}

TEST(MotionLevel, HasFourRawValuesAndTitles)
{
    const QStringList raws{"static", "slow", "medium", "dynamic"};
    const QStringList titles{"Static", "Slow", "Medium", "Dynamic"};
    ASSERT_EQ(allCases<MotionLevel>().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(toRaw(allCases<MotionLevel>()[i]), raws[i]);
        EXPECT_EQ(title(allCases<MotionLevel>()[i]), titles[i]);
        EXPECT_EQ(fromRaw<MotionLevel>(raws[i]), allCases<MotionLevel>()[i]);
    }
    for (const char* raw : {"Static", "fast", ""}) {
        EXPECT_FALSE(fromRaw<MotionLevel>(raw)) << raw;
    }
}

TEST(VideoQualityAnalyzer, MeasuresMotionFromNeighbouringFrames)
{
    const QImage black = filled({64, 36}, Qt::black);
    const QImage white = filled({64, 36}, Qt::white);
    const QImage grey15 = filled({64, 36}, QColor(15, 15, 15));
    struct Case {
        const char* name;
        QList<QImage> frames;
        double motion;
    };
    for (const Case& c : {
             Case{"eight identical frames", QList<QImage>(8, white), 0},
             Case{"alternating black and white", {black, white, black, white, black, white, black, white}, 1},
             Case{"differing by 15 on average", {black, grey15, black, grey15}, 0.5},
             Case{"one difference of 15, one of 0", {black, grey15, grey15}, 0.25},
             Case{"one frame", {white}, 0.5},
             Case{"no frame", {}, 0.5},
             Case{"frames without pixels", {QImage(), QImage(), QImage()}, 0.5},
         }) {
        EXPECT_NEAR(VideoQualityAnalyzer::motion(c.frames), c.motion, 1e-9) << c.name;
    }
}

TEST(VideoQualityAnalyzer, ComparesFramesAtTheirCommonSize)
{
    // Different sizes are drawn into the smaller size, at most 64 × 64.
    const std::optional<double> difference =
        VideoQualityAnalyzer::frameDifference(filled({1920, 1080}, Qt::white), filled({32, 100}, Qt::black));
    ASSERT_TRUE(difference);
    EXPECT_DOUBLE_EQ(*difference, 255.0);
    // Transparent pixels are drawn over black.
    const std::optional<double> clear =
        VideoQualityAnalyzer::frameDifference(filled({8, 8}, Qt::transparent), filled({8, 8}, Qt::black));
    ASSERT_TRUE(clear);
    EXPECT_DOUBLE_EQ(*clear, 0.0);
    EXPECT_FALSE(VideoQualityAnalyzer::frameDifference(QImage(), filled({8, 8}, Qt::black)));
}

class VideoQualityMovies : public TemporaryFolderTest {};

TEST_F(VideoQualityMovies, RankAStaticClipBelowAMovingOne)
{
    const double still = motionOf(Fixtures::path("static-720p.mp4"));
    const double moving = motionOf(Fixtures::path("moving-720p.mp4"));
    EXPECT_LT(still, 0.1);
    EXPECT_EQ(motionLevel(still), MotionLevel::static_);
    EXPECT_DOUBLE_EQ(moving, 1.0);
    EXPECT_EQ(motionLevel(moving), MotionLevel::dynamic);
    EXPECT_LT(scoreOf(Fixtures::path("static-720p.mp4"), still),
              scoreOf(Fixtures::path("moving-720p.mp4"), moving));
    // Ordinary footage lands in between.
    const double testPicture = motionOf(Fixtures::path("h264-1080p60.mp4"));
    EXPECT_GT(testPicture, still);
    EXPECT_LT(testPicture, moving);
}

TEST_F(VideoQualityMovies, GiveTheNeutralMotionWhenNothingCanBeMeasured)
{
    const QString text = writeFile("notes.mov", "not a movie at all");
    // A damaged movie, a single picture (one frame), text, and no file at all.
    for (const QString& file :
         {Fixtures::path("corrupt.mp4"), Fixtures::path("still.png"), text, path("missing.mov")}) {
        EXPECT_EQ(motionOf(file), VideoQualityAnalyzer::unmeasuredMotion) << file.toStdString();
    }
}
