#include "Fixtures.h"
#include "HeifImageFormat.h"
#include "MediaError.h"
#include "PreviewEncoderError.h"
#include "TaskWaiter.h"
#include "TemporaryFolderTest.h"
#include "ThumbnailPreviewEncoder.h"
#include "VideoThumbnailGenerator.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QImage decodeHeic(const QByteArray& bytes)
{
    HeifImageFormat::registerPlugin();
    return QImage::fromData(bytes, "heic");
}

bool isBlue(const QColor& color)
{
    return color.blue() > 180 && color.red() < 80;
}

bool isRed(const QColor& color)
{
    return color.red() > 180 && color.blue() < 80;
}

} // namespace

TEST(VideoThumbnailGeneratorTest, MakesExactlyTheRequestedSizes)
{
    for (const char* fixture : {"h264-1080p-2997-aac-mono.mp4", "rotated.mp4"}) {
        VideoThumbnailGenerator generator(Fixtures::path(fixture));
        for (const QSize size : {QSize(640, 400), QSize(1920, 1200)}) {
            const QImage image = decodeHeic(generator.generateThumbnail(1.0, size, 0.9));
            EXPECT_EQ(image.size(), size) << fixture;
        }
    }
}

TEST(VideoThumbnailGeneratorTest, ShowsTheFrameAsTheMovieShowsIt)
{
    // The movie shows blue above red; filling 640 × 400 crops the middle of its height.
    VideoThumbnailGenerator generator(Fixtures::path("rotated.mp4"));
    const QImage image = decodeHeic(generator.generateThumbnail(1.0, QSize(400, 640), 0.9));
    ASSERT_EQ(image.size(), QSize(400, 640));
    EXPECT_TRUE(isBlue(image.pixelColor(200, 100)));
    EXPECT_TRUE(isRed(image.pixelColor(200, 540)));
}

TEST(VideoThumbnailGeneratorTest, DecodesOneFrameForAPair)
{
    VideoThumbnailGenerator generator(Fixtures::path("h264.mp4"));
    generator.generateThumbnail(1.0, QSize(640, 400), 0.9);
    generator.generateThumbnail(1.0, QSize(1920, 1200), 0.85);
    EXPECT_EQ(generator.decodedFrames(), 1);
    generator.generateThumbnail(0.5, QSize(640, 400), 0.9);
    generator.generateThumbnail(1.0, QSize(640, 400), 0.9);
    EXPECT_EQ(generator.decodedFrames(), 3);
}

TEST(VideoThumbnailGeneratorTest, AMovieWithoutVideoFailsWithTheReadersError)
{
    VideoThumbnailGenerator generator(Fixtures::path("audio-only.m4a"));
    EXPECT_THROW(generator.generateThumbnail(0.5, QSize(640, 400), 0.9), MediaError);
}

struct WindowCase {
    double duration;
    double start;
    bool large;
    double windowStart;
    double windowLength;
};

class PreviewWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(PreviewWindow, FitsTheClipIntoTheMovie)
{
    const WindowCase& c = GetParam();
    const MediaTimeRange window = ThumbnailPreviewEncoder::previewTimeRange(c.duration, c.start, c.large);
    EXPECT_DOUBLE_EQ(window.start, c.windowStart);
    EXPECT_DOUBLE_EQ(window.duration, c.windowLength);
}

INSTANTIATE_TEST_SUITE_P(Windows, PreviewWindow,
                         ::testing::Values(WindowCase{3, 1, false, 0, 3}, WindowCase{20, 17, true, 12, 8},
                                           WindowCase{20, 2, false, 2, 5}, WindowCase{20, 2, true, 2, 8},
                                           WindowCase{5, 0, false, 0, 5}));

struct RateCase {
    AVRational source;
    bool large;
    AVRational preview;
};

class PreviewRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(PreviewRate, DividesTheSourceRateIntoTheBand)
{
    const RateCase& c = GetParam();
    const AVRational rate = ThumbnailPreviewEncoder::previewFrameRate(c.source, c.large);
    EXPECT_EQ(rate.num, c.preview.num) << c.source.num << "/" << c.source.den;
    EXPECT_EQ(rate.den, c.preview.den) << c.source.num << "/" << c.source.den;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, PreviewRate,
    ::testing::Values(RateCase{{30, 1}, false, {15, 1}}, RateCase{{30000, 1001}, false, {15, 1}},
                      RateCase{{60, 1}, false, {15, 1}}, RateCase{{25, 1}, false, {13, 1}},
                      RateCase{{24, 1}, false, {12, 1}}, RateCase{{48, 1}, false, {15, 1}},
                      RateCase{{10, 1}, false, {12, 1}}, RateCase{{30, 1}, true, {30, 1}},
                      RateCase{{30000, 1001}, true, {30000, 1001}}, RateCase{{60, 1}, true, {30, 1}},
                      RateCase{{60000, 1001}, true, {30, 1}}, RateCase{{50, 1}, true, {25, 1}},
                      RateCase{{48, 1}, true, {24, 1}}, RateCase{{24000, 1001}, true, {24, 1}},
                      RateCase{{144, 1}, true, {29, 1}}));

TEST(ThumbnailPreviewEncoderTest, GivesAPreviewFortyPercentOfTheSourceUnderItsCap)
{
    EXPECT_EQ(ThumbnailPreviewEncoder::previewBitrate(500'000, false), 200'000);
    EXPECT_EQ(ThumbnailPreviewEncoder::previewBitrate(5'000'000, false), 400'000);
    EXPECT_EQ(ThumbnailPreviewEncoder::previewBitrate(5'000'000, true), 2'000'000);
    EXPECT_EQ(ThumbnailPreviewEncoder::previewBitrate(50'000'000, true), 3'840'000);
    EXPECT_EQ(ThumbnailPreviewEncoder::previewBitrate(0, true), 3'840'000);
}

class PreviewClip : public TemporaryFolderTest {
protected:
    QJsonObject probe(const QString& file) const
    {
        QProcess process;
        process.start("ffprobe", {"-v", "error", "-of", "json", "-select_streams", "v:0", "-show_streams",
                                  "-show_format", file});
        process.waitForFinished(60'000);
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    }

    QJsonObject video(const QString& file) const { return probe(file)["streams"].toArray().at(0).toObject(); }

    // Encodes in process and returns the events the callback saw.
    QList<EncodingEvent> encode(ThumbnailPreviewEncoder& encoder, const QString& source, const QString& out,
                                double start, bool large)
    {
        QList<EncodingEvent> events;
        const QSize size = large ? QSize(1920, 1200) : QSize(640, 400);
        try {
            TaskWaiter::wait(
                encoder.encodePreview(MediaAsset{source, std::nullopt}, out, start, size, large,
                                      [&events](const EncodingEvent& event) { events.append(event); }));
        } catch (const std::exception&) {
        }
        return events;
    }
};

TEST_F(PreviewClip, MakesTheSmallClipAtItsRateSizeAndCap)
{
    ThumbnailPreviewEncoder encoder;
    const QString out = path("small.mov");
    const QList<EncodingEvent> events = encode(encoder, Fixtures::path("h264-10s.mp4"), out, 2, false);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last().kind, EncodingEvent::Kind::completed);
    EXPECT_GT(events.size(), 2);
    EXPECT_EQ(events.first().kind, EncodingEvent::Kind::progress);
    EXPECT_FALSE(encoder.isEncoding());
    EXPECT_FALSE(encoder.error());

    const QJsonObject stream = video(out);
    EXPECT_EQ(stream["width"].toInt(), 640);
    EXPECT_EQ(stream["height"].toInt(), 400);
    EXPECT_EQ(stream["avg_frame_rate"].toString(), "15/1");
    EXPECT_EQ(stream["profile"].toString(), "Main 10");
    EXPECT_NEAR(stream["duration"].toString().toDouble(), 5.0, 1 / 15.0);
    EXPECT_LE(stream["bit_rate"].toString().toLongLong(), ThumbnailPreviewEncoder::smallBitrateCap);
    EXPECT_EQ(probe(out)["format"].toObject()["nb_streams"].toInt(), 1);
}

TEST_F(PreviewClip, MakesTheLargeClipAtTheSourcesOwnRate)
{
    ThumbnailPreviewEncoder encoder;
    const QString out = path("large.mov");
    const QList<EncodingEvent> events =
        encode(encoder, Fixtures::path("h264-1080p-2997-aac-mono.mp4"), out, 0, true);
    ASSERT_FALSE(events.isEmpty());
    ASSERT_EQ(events.last().kind, EncodingEvent::Kind::completed);
    const QJsonObject stream = video(out);
    EXPECT_EQ(stream["width"].toInt(), 1920);
    EXPECT_EQ(stream["height"].toInt(), 1200);
    EXPECT_EQ(stream["avg_frame_rate"].toString(), "30000/1001");
    EXPECT_EQ(stream["nb_frames"].toString().toInt(), 60);
    EXPECT_LE(stream["bit_rate"].toString().toLongLong(), ThumbnailPreviewEncoder::largeBitrateCap);
}

TEST_F(PreviewClip, ShowsAPortraitMovieUpright)
{
    ThumbnailPreviewEncoder encoder;
    const QString out = path("portrait.mov");
    ASSERT_EQ(encode(encoder, Fixtures::path("rotated.mp4"), out, 0, false).last().kind,
              EncodingEvent::Kind::completed);
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-nostdin", "-i", out, "-frames:v", "1", "-f", "image2pipe",
                             "-c:v", "png", "-"});
    process.waitForFinished(60'000);
    const QImage frame = QImage::fromData(process.readAllStandardOutput(), "png");
    ASSERT_EQ(frame.size(), QSize(640, 400));
    // Filling 640 × 400 from the blue-over-red picture keeps the border in the middle.
    EXPECT_TRUE(isBlue(frame.pixelColor(320, 100)));
    EXPECT_TRUE(isRed(frame.pixelColor(320, 300)));
}

TEST_F(PreviewClip, AMovieWithoutVideoFailsBeforeAnyFileIsWritten)
{
    ThumbnailPreviewEncoder encoder;
    const QString out = path("none.mov");
    const QList<EncodingEvent> events = encode(encoder, Fixtures::path("audio-only.m4a"), out, 0, false);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().kind, EncodingEvent::Kind::failed);
    ASSERT_TRUE(encoder.error());
    EXPECT_EQ(encoder.error()->domain, "ThumbnailPreviewEncoder");
    EXPECT_EQ(encoder.error()->code, -1);
    EXPECT_EQ(encoder.error()->message, "No video track found");
    EXPECT_FALSE(encoder.isEncoding());
    EXPECT_TRUE(QDir(path()).entryList(QDir::Files | QDir::Hidden).filter("none").isEmpty());
}

TEST_F(PreviewClip, ExportingOnANewEncoderIsMissingItsComponents)
{
    ThumbnailPreviewEncoder encoder;
    QList<EncodingEvent> events;
    try {
        TaskWaiter::wait(encoder.exportPreview(
            QSize(640, 400), false, [&events](const EncodingEvent& event) { events.append(event); }));
        ADD_FAILURE() << "the export did not fail";
    } catch (const PreviewEncoderError& error) {
        EXPECT_EQ(error.localizedDescription(), "Missing required components");
        EXPECT_EQ(error.code(), -1);
    }
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(encoder.isEncoding());
    EXPECT_FALSE(encoder.error());
}

TEST_F(PreviewClip, TheStepsRunByHandMakeTheClipOfTheWindow)
{
    // A trimmed movie of 2 to 8 s: a small clip from 3 s runs over its end, so its window is 1 to 6 s,
    // 3 to 8 s of the file.
    ThumbnailPreviewEncoder encoder;
    const MediaAsset trimmed{Fixtures::path("h264-10s.mp4"), MediaTimeRange{2, 6}};
    const QString out = path("steps.mov");
    QFile placeholder(out);
    ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
    placeholder.write("an older clip");
    placeholder.close();

    encoder.setAsset(trimmed);
    encoder.setOutputURL(out);
    const MediaTimeRange window = TaskWaiter::wait(encoder.previewTimeRange(trimmed, 3, false));
    EXPECT_DOUBLE_EQ(window.start, 1);
    EXPECT_DOUBLE_EQ(window.duration, 5);
    const auto [composition, videoComposition] =
        TaskWaiter::wait(encoder.makePreviewComposition(trimmed, window, false));
    EXPECT_EQ(composition, (MediaAsset{trimmed.path, MediaTimeRange{3, 5}}));
    EXPECT_EQ(videoComposition.frameRate.num, 15);
    EXPECT_EQ(videoComposition.frameRate.den, 1);
    EXPECT_EQ(videoComposition.renderSize, QSize(640, 360));
    encoder.setComposition(composition);
    encoder.setVideoComposition(videoComposition);

    QList<EncodingEvent> events;
    TaskWaiter::wait(encoder.exportPreview(QSize(640, 400), false,
                                           [&events](const EncodingEvent& event) { events.append(event); }));
    ASSERT_FALSE(events.isEmpty());
    // The export reports progress only, and leaves the pipeline's state alone.
    for (const EncodingEvent& event : events) {
        EXPECT_EQ(event.kind, EncodingEvent::Kind::progress);
    }
    EXPECT_LT(events.last().progress, 1.0);
    EXPECT_EQ(encoder.progress(), events.last().progress);
    EXPECT_FALSE(encoder.isEncoding());
    const QJsonObject stream = video(out);
    EXPECT_EQ(stream["width"].toInt(), 640);
    EXPECT_EQ(stream["height"].toInt(), 400);
    EXPECT_EQ(stream["avg_frame_rate"].toString(), "15/1");
    EXPECT_NEAR(stream["duration"].toString().toDouble(), 5.0, 1 / 15.0);
}

TEST_F(PreviewClip, APortraitMovieGetsAPortraitRenderSize)
{
    ThumbnailPreviewEncoder encoder;
    const MediaAsset movie{Fixtures::path("rotated.mp4"), std::nullopt};
    const MediaTimeRange window = TaskWaiter::wait(encoder.previewTimeRange(movie, 0, true));
    const PreviewVideoComposition videoComposition =
        TaskWaiter::wait(encoder.makePreviewComposition(movie, window, true)).second;
    EXPECT_EQ(videoComposition.renderSize, QSize(720, 1280));
    EXPECT_EQ(videoComposition.frameRate.num, 30);
}

TEST_F(PreviewClip, AMovieWithoutVideoHasNeitherWindowNorComposition)
{
    ThumbnailPreviewEncoder encoder;
    const MediaAsset sound{Fixtures::path("audio-only.m4a"), std::nullopt};
    for (const bool composition : {false, true}) {
        try {
            if (composition) {
                TaskWaiter::wait(encoder.makePreviewComposition(sound, MediaTimeRange{0, 1}, false));
            } else {
                TaskWaiter::wait(encoder.previewTimeRange(sound, 0, false));
            }
            ADD_FAILURE() << "no error, composition " << composition;
        } catch (const PreviewEncoderError& error) {
            EXPECT_EQ(error.localizedDescription(), "No video track found");
        }
    }
}
