#include "AudioCopy.h"
#include "EncoderError.h"
#include "EncoderTemporaryFolder.h"
#include "FileError.h"
#include "Fixtures.h"
#include "KeyframeAlignmentJob.h"
#include "LogCapture.h"
#include "MediaError.h"
#include "MediaInterrupt.h"
#include "MovieWriter.h"
#include "PassthroughRemux.h"
#include "SourceProbe.h"
#include "TaskWaiter.h"
#include "TemporaryFolderTest.h"
#include "VistrelVideoEncoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

void analyze(VistrelVideoEncoder& encoder, const MediaAsset& asset)
{
    TaskWaiter::wait(encoder.analyzeSourceAsset(asset));
}

MediaAsset file(const char* fixture)
{
    return MediaAsset{Fixtures::path(fixture), std::nullopt};
}

} // namespace

TEST(SourceAnalysis, ReadsAFileBasedMovie)
{
    VistrelVideoEncoder encoder;
    analyze(encoder, file("h264-1080p-2997-aac-mono.mp4"));
    const SourceAssetInfo& source = *encoder.sourceAsset();
    EXPECT_FALSE(source.analysisError()) << source.analysisErrorText().toStdString();
    EXPECT_TRUE(source.isAnalyzed());
    EXPECT_EQ(source.fileName(), "h264-1080p-2997-aac-mono.mp4");
    EXPECT_EQ(source.fileSize(), QFileInfo(Fixtures::path("h264-1080p-2997-aac-mono.mp4")).size());
    EXPECT_NEAR(source.duration(), 2.0, 0.05);
    EXPECT_EQ(source.width(), 1920);
    EXPECT_EQ(source.height(), 1080);
    EXPECT_NEAR(source.frameRate(), 29.97, 0.001);
    EXPECT_EQ(source.codecType(), "avc1");
    EXPECT_TRUE(source.hasAudio());
    EXPECT_GT(source.bitrate(), 0);
    // The plan: 29.97 fps gives a 15 fps base layer under 30 fps, key frames at most 60 apart.
    EXPECT_EQ(encoder.outputInfo()->frameRate(), 30);
    EXPECT_EQ(encoder.outputInfo()->baseLayerFrameRate(), 15);
    EXPECT_EQ(encoder.parameters()->gopSize(), 60);
    EXPECT_EQ(encoder.expectedFrameCount(), 60);
    EXPECT_FALSE(encoder.isPassthrough());
}

TEST(SourceAnalysis, ACompositionHasNoFileAndNoPassthrough)
{
    VistrelVideoEncoder encoder;
    analyze(encoder, MediaAsset{Fixtures::path("hevc-tscl.mov"), MediaTimeRange{0.5, 1.0}});
    EXPECT_EQ(encoder.sourceAsset()->url(), "");
    EXPECT_EQ(encoder.sourceAsset()->fileName(), "Composition");
    EXPECT_EQ(encoder.sourceAsset()->fileSize(), 0);
    EXPECT_DOUBLE_EQ(encoder.sourceAsset()->duration(), 1.0);
    EXPECT_FALSE(encoder.isPassthrough());
}

TEST(SourceAnalysis, AMovieWithoutVideoIsCodeOneAndPublishesNothing)
{
    VistrelVideoEncoder encoder;
    analyze(encoder, file("audio-only.m4a"));
    ASSERT_TRUE(encoder.sourceAsset()->analysisError());
    EXPECT_EQ(encoder.sourceAsset()->analysisError()->domain, "VistrelEncoder");
    EXPECT_EQ(encoder.sourceAsset()->analysisError()->code, 1);
    EXPECT_EQ(encoder.sourceAsset()->analysisError()->message, "No video track found");
    EXPECT_TRUE(encoder.sourceAsset()->isAnalyzed());
    EXPECT_EQ(encoder.sourceAsset()->fileSize(), 0);
    EXPECT_EQ(encoder.sourceAsset()->duration(), 0);
}

TEST(SourceAnalysis, AMissingOrCorruptFileKeepsThePlatformError)
{
    for (const QString& path : {QStringLiteral("/nonexistent/movie.mov"), Fixtures::path("corrupt.mp4")}) {
        VistrelVideoEncoder encoder;
        analyze(encoder, MediaAsset{path, std::nullopt});
        ASSERT_TRUE(encoder.sourceAsset()->analysisError()) << path.toStdString();
        EXPECT_NE(encoder.sourceAsset()->analysisError()->domain, "VistrelEncoder");
        EXPECT_TRUE(encoder.sourceAsset()->isAnalyzed());
    }
}

TEST(SourceAnalysis, AnAnalysisPastItsTimeOutIsCode999)
{
    VistrelVideoEncoder encoder;
    encoder.setAnalysisTimeout(std::chrono::milliseconds(0));
    analyze(encoder, file("h264.mp4"));
    ASSERT_TRUE(encoder.sourceAsset()->analysisError());
    EXPECT_EQ(encoder.sourceAsset()->analysisError()->code, 999);
    EXPECT_EQ(encoder.sourceAsset()->analysisError()->message, "Analysis timed out after 0 seconds");
    EXPECT_TRUE(encoder.sourceAsset()->isAnalyzed());
}

struct AudioCase {
    const char* fixture;
    bool hasAudio;
};

class AudioContent : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioContent, CountsOnlySoundAboveTheThresholdInTheFirstFiveSeconds)
{
    VistrelVideoEncoder encoder;
    analyze(encoder, file(GetParam().fixture));
    EXPECT_FALSE(encoder.sourceAsset()->analysisError());
    EXPECT_EQ(encoder.sourceAsset()->hasAudio(), GetParam().hasAudio);
}

INSTANTIATE_TEST_SUITE_P(Sources, AudioContent,
                         ::testing::Values(AudioCase{"pcm-peak-32.mov", false},
                                           AudioCase{"pcm-peak-33.mov", true},
                                           AudioCase{"silence.mov", false},
                                           AudioCase{"sound-from-6s.mov", false},
                                           AudioCase{"h264.mp4", false}, AudioCase{"h264-audio.mp4", true}),
                         [](const ::testing::TestParamInfo<AudioCase>& info) {
                             QString name = QString::fromLatin1(info.param.fixture);
                             return name.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
                         });

TEST(SourceAnalysis, ATrimmedPartOfTheSoundIsCheckedOnItsOwn)
{
    EXPECT_TRUE(
        AudioCopy::checkAudioHasContent(MediaAsset{Fixtures::path("tone-then-silence.mov"), std::nullopt}));
    EXPECT_FALSE(AudioCopy::checkAudioHasContent(
        MediaAsset{Fixtures::path("tone-then-silence.mov"), MediaTimeRange{2.5, 1.0}}));
    // An unreadable file is counted as sound.
    EXPECT_TRUE(AudioCopy::checkAudioHasContent(MediaAsset{Fixtures::path("corrupt.mp4"), std::nullopt}));
}

struct PassthroughCase {
    const char* fixture;
    bool passthrough;
};

class PassthroughFlag : public ::testing::TestWithParam<PassthroughCase> {};

TEST_P(PassthroughFlag, OnlyForHvc1Main10WithTemporalLayers)
{
    VistrelVideoEncoder encoder;
    analyze(encoder, file(GetParam().fixture));
    EXPECT_FALSE(encoder.sourceAsset()->analysisError());
    EXPECT_EQ(encoder.isPassthrough(), GetParam().passthrough);
    if (GetParam().passthrough) {
        EXPECT_EQ(encoder.outputInfo()->estimatedFileSize(), encoder.sourceAsset()->fileSize());
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, PassthroughFlag,
                         ::testing::Values(PassthroughCase{"hevc-tscl.mov", true},
                                           PassthroughCase{"hevc-tscl-hev1.mov", false},
                                           PassthroughCase{"hevc-tscl-8bit.mov", false},
                                           PassthroughCase{"hevc-one-layer.mov", false},
                                           PassthroughCase{"h264.mp4", false}),
                         [](const ::testing::TestParamInfo<PassthroughCase>& info) {
                             QString name = QString::fromLatin1(info.param.fixture);
                             return name.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
                         });

TEST(SourceAnalysis, ATrimToACompositionEndsPassthroughAndRecomputesTheEstimate)
{
    VistrelVideoEncoder encoder;
    analyze(encoder, file("hevc-tscl.mov"));
    ASSERT_TRUE(encoder.isPassthrough());
    encoder.setQualityPercentage(100);
    TaskWaiter::wait(
        encoder.updateForTrimmedAsset(MediaAsset{Fixtures::path("hevc-tscl.mov"), MediaTimeRange{0, 1}}));
    EXPECT_FALSE(encoder.isPassthrough());
    EXPECT_DOUBLE_EQ(encoder.sourceAsset()->duration(), 1.0);
    const bool countsAudio = encoder.sourceAsset()->hasAudio();
    EXPECT_EQ(
        encoder.outputInfo()->estimatedFileSize(),
        VistrelVideoEncoder::estimateSize(encoder.outputInfo()->targetBitrate(), 1.0, countsAudio, "hvc1"));
    // The quality still moves the target while passthrough holds.
    TaskWaiter::wait(encoder.updateForTrimmedAsset(file("hevc-tscl.mov")));
    EXPECT_TRUE(encoder.isPassthrough());
    EXPECT_EQ(encoder.estimatedFileSize(), encoder.sourceAsset()->fileSize());
}

TEST(SourceAnalysis, ATrimmedCompositionTakesItsRangesLengthWithoutReadingItsFile)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath("movie.mov");
    ASSERT_TRUE(QFile::copy(Fixtures::path("hevc-tscl.mov"), movie));
    VistrelVideoEncoder encoder;
    analyze(encoder, MediaAsset{movie, std::nullopt});
    ASSERT_TRUE(encoder.isPassthrough());
    encoder.setQualityPercentage(100);
    // Gone or unreadable by the time of the trim: the range still gives the length.
    ASSERT_TRUE(QFile::remove(movie));
    LogCapture log;
    TaskWaiter::wait(encoder.updateForTrimmedAsset(MediaAsset{movie, MediaTimeRange{0.25, 0.5}}));
    EXPECT_FALSE(log.contains("Failed to get trimmed duration"));
    EXPECT_DOUBLE_EQ(encoder.sourceAsset()->duration(), 0.5);
    EXPECT_FALSE(encoder.isPassthrough());
    EXPECT_EQ(encoder.outputInfo()->estimatedFileSize(),
              VistrelVideoEncoder::estimateSize(encoder.outputInfo()->targetBitrate(), 0.5,
                                                encoder.sourceAsset()->hasAudio(), "hvc1"));
    // A whole file that cannot be read changes nothing.
    TaskWaiter::wait(encoder.updateForTrimmedAsset(MediaAsset{movie, std::nullopt}));
    EXPECT_TRUE(log.contains("Failed to get trimmed duration: "));
    EXPECT_DOUBLE_EQ(encoder.sourceAsset()->duration(), 0.5);
}

TEST(AudioCopying, ASourceWithoutSoundIsSaidSoAndGivesNoTrack)
{
    QTemporaryDir folder;
    MovieWriter writer(folder.filePath("out.mov"));
    LogCapture log;
    EXPECT_EQ(AudioCopy::start(writer, file("h264.mp4"), nullptr), nullptr);
    EXPECT_TRUE(log.contains("No audio track found in source"));
    EXPECT_FALSE(log.contains("Audio copying error"));
    log.lines.clear();
    EXPECT_EQ(AudioCopy::start(writer, file("corrupt.mp4"), nullptr), nullptr);
    EXPECT_TRUE(log.contains("Audio copying error: "));
    EXPECT_FALSE(log.contains("No audio track found in source"));
}

TEST(SourceAnalysis, ARotatedMovieShowsItsDisplaySize)
{
    VistrelVideoEncoder encoder;
    analyze(encoder, file("rotated.mp4"));
    EXPECT_EQ(encoder.sourceAsset()->width(), 720);
    EXPECT_EQ(encoder.sourceAsset()->height(), 1280);
    EXPECT_EQ(encoder.outputInfo()->width(), 720);
    EXPECT_EQ(encoder.outputInfo()->height(), 1280);
}

// Stored 720×576 with pixels 64:45 wide: shown 1024×576. The keyframe-aligned copy the editor plays
// is written in square pixels too.
TEST(SourceAnalysis, AnAnamorphicMovieShowsItsSquarePixelSize)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("anamorphic.mp4");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=1",
                  "-vf", "setsar=64/45", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                  source});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0)
        << ffmpeg.readAllStandardError().data();

    VistrelVideoEncoder encoder;
    analyze(encoder, MediaAsset{source, std::nullopt});
    ASSERT_FALSE(encoder.sourceAsset()->analysisError());
    EXPECT_EQ(encoder.sourceAsset()->width(), 1024);
    EXPECT_EQ(encoder.sourceAsset()->height(), 576);
    EXPECT_EQ(encoder.outputInfo()->width(), 1024);
    EXPECT_EQ(encoder.outputInfo()->height(), 576);

    const QString copy = folder.filePath("aligned.mp4");
    KeyframeAlignmentJob::run(MediaAsset{source, std::nullopt}, copy, nullptr);
    const SourceProbe aligned = SourceProbe::read(MediaAsset{copy, std::nullopt});
    EXPECT_EQ(aligned.storedSize, QSize(1024, 576));
    EXPECT_EQ(aligned.pixelAspect.num, aligned.pixelAspect.den);
}

struct GateCase {
    bool enabled;
    float volume;
    float rate;
    bool copied;
};

class AudioCopyGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(AudioCopyGate, SkipsDisabledMutedAndNearlyEmptyTracks)
{
    const GateCase& c = GetParam();
    EXPECT_EQ(AudioCopy::passesCopyGate(c.enabled, c.volume, c.rate), c.copied);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, AudioCopyGate,
    ::testing::Values(GateCase{true, 1.0f, 999.0f, false}, GateCase{true, 1.0f, 1000.0f, true},
                      GateCase{true, 0.0f, 128000.0f, false}, GateCase{false, 1.0f, 128000.0f, false},
                      GateCase{true, 1.0f, std::numeric_limits<float>::quiet_NaN(), true},
                      GateCase{true, std::numeric_limits<float>::quiet_NaN(), 128000.0f, true}));

namespace {

struct JobRecord {
    QList<EncodingEvent> events;
    QList<EncodingState> states;
};

// Runs one job to its end and records its events and the states it went through.
JobRecord runJob(VistrelVideoEncoder& encoder, const MediaAsset& asset, const QString& output)
{
    JobRecord record;
    QObject::connect(&encoder, &VistrelVideoEncoder::encodingStateChanged, &encoder,
                     [&] { record.states.append(encoder.encodingState()); });
    bool done = false;
    encoder.encodeVideo(asset, output, [&](const EncodingEvent& event) {
        record.events.append(event);
        done = done || event.kind != EncodingEvent::Kind::progress;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QObject::disconnect(&encoder, &VistrelVideoEncoder::encodingStateChanged, &encoder, nullptr);
    return record;
}

QList<EncodingEvent::Kind> kinds(const QList<EncodingEvent>& events)
{
    QList<EncodingEvent::Kind> list;
    for (const EncodingEvent& event : events) {
        list.append(event.kind);
    }
    return list;
}

} // namespace

TEST(EncodingDriver, AReencodeReportsStartWritingAndCompletion)
{
    QTemporaryDir folder;
    VistrelVideoEncoder encoder;
    const QString output = folder.filePath("out.mov");
    const JobRecord job = runJob(encoder, file("h264.mp4"), output);
    using Kind = EncodingEvent::Kind;
    ASSERT_EQ(kinds(job.events), QList<Kind>({Kind::progress, Kind::progress, Kind::completed}));
    EXPECT_EQ(job.events[0].progress, 0.0);
    EXPECT_EQ(job.events[1].progress, 0.95);
    EXPECT_EQ(job.states, QList<EncodingState>({EncodingState::encoding, EncodingState::encoding,
                                                EncodingState::writing, EncodingState::completed}));
    EXPECT_EQ(encoder.outputInfo()->actualFileSize(), QFileInfo(output).size());
    EXPECT_EQ(encoder.frameCounts().read, 60);
    EXPECT_FALSE(encoder.failure());
}

TEST(EncodingDriver, AReencodeLogsTheSummaryOfTheMovieWritten)
{
    struct Row {
        const char* fixture;
        bool includeAudio;
        double quality;
        const char* audioLine;
    };
    const Row rows[] = {
        {"h264-audio.mp4", true, 100, "   Audio: Included"},
        {"h264-audio.mp4", false, 72.9, "   Audio: Excluded"},
        {"h264.mp4", true, 100, "   Audio: None in source"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fixture) + (row.includeAudio ? " with audio" : " without audio"));
        QTemporaryDir folder;
        VistrelVideoEncoder encoder;
        analyze(encoder, file(row.fixture));
        encoder.parameters()->setIncludeAudio(row.includeAudio);
        encoder.setQualityPercentage(row.quality);
        LogCapture log;
        runJob(encoder, file(row.fixture), folder.filePath("out.mov"));
        ASSERT_EQ(encoder.encodingState(), EncodingState::completed);
        const QString rateLine = QStringLiteral("Using bitrate-based encoding: %1 Mbps (quality %2%)")
                                     .arg(encoder.encodedBitrate() / 1'000'000)
                                     .arg(qint64(row.quality));
        EXPECT_TRUE(log.contains(rateLine)) << rateLine.toStdString();
        const QStringList expected = {
            "Vistrel video created successfully!",
            "   Resolution: 640x360",
            "   Duration: 2.00s at 30.0 fps",
            "   Base (15.0 fps)",
            "   Frames: 60",
            "   Color: rec709 / rec709 / rec709",
            QString::fromLatin1(row.audioLine),
        };
        qsizetype at = 0;
        for (const QString& line : expected) {
            while (at < log.lines.size() && !log.lines[at].endsWith(line)) {
                ++at;
            }
            EXPECT_LT(at, log.lines.size()) << "missing or out of order: " << line.toStdString();
        }
        // Every 200th frame written, from the first: of 60, only the first.
        EXPECT_EQ(log.lines.filter("Wrote frame"), log.lines.filter(QRegularExpression("  Wrote frame 0$")));
        EXPECT_EQ(log.lines.filter("Wrote frame").size(), 1);
    }
}

TEST(EncodingDriver, AReencodeLogsItsKeyFramesAndFrameCountsAsItGoes)
{
    // 300 frames at 30 fps: a key frame every 4 s, a count every 120 frames read and encoded.
    QTemporaryDir folder;
    VistrelVideoEncoder encoder;
    LogCapture log;
    runJob(encoder, file("h264-10s.mp4"), folder.filePath("out.mov"));
    ASSERT_EQ(encoder.encodingState(), EncodingState::completed);
    const auto messages = [&](const QString& start) {
        QStringList found;
        for (const QString& line : log.lines) {
            if (const qsizetype at = line.indexOf(start); at >= 0) {
                found << line.mid(at);
            }
        }
        return found;
    };
    EXPECT_EQ(messages("Keyframe at frame "),
              (QStringList{"Keyframe at frame 0 (0s)", "Keyframe at frame 120 (4s)",
                           "Keyframe at frame 240 (8s)"}));
    EXPECT_EQ(messages("Writing "), QStringList{"Writing 300 frames with TSCL..."});
    EXPECT_EQ(messages("Processing frame "),
              (QStringList{"Processing frame 120/300", "Processing frame 240/300"}));
    EXPECT_EQ(messages("Processed "), QStringList{"Processed 300 frames with TSCL"});
    EXPECT_EQ(messages("Encoded "), (QStringList{"Encoded 120/300 frames", "Encoded 240/300 frames"}));
    EXPECT_EQ(messages("All "), QStringList{"All 300 frames encoded with TSCL"});
}

TEST(EncodingDriver, AMovieThatCannotBeCreatedIsAWriteErrorAndFailsTheJob)
{
    QTemporaryDir folder;
    VistrelVideoEncoder encoder;
    LogCapture log;
    const JobRecord job = runJob(encoder, file("h264.mp4"), folder.filePath("missing/out.mov"));
    ASSERT_EQ(job.events.last().kind, EncodingEvent::Kind::failed);
    EXPECT_EQ(job.events.last().error->code, 22);
    EXPECT_EQ(log.lines.filter("Write error: ").size(), 1) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.lines.filter("Writing error: ").isEmpty());
    EXPECT_TRUE(log.lines.filter("created successfully").isEmpty());
}

TEST(EncodingDriver, TheOutputFollowsTheAnalysedMoviesRateNotTheRateOfTheCopyEncoded)
{
    QTemporaryDir folder;
    VistrelVideoEncoder copyAlone;
    analyze(copyAlone, file("moving-720p.mp4"));
    VistrelVideoEncoder encoder;
    analyze(encoder, file("static-720p.mp4"));
    const qint64 analysed = encoder.outputInfo()->targetBitrate();
    ASSERT_NE(copyAlone.outputInfo()->targetBitrate(), analysed) << "the two movies' rates must differ";
    // As the editor does with its keyframe-aligned copy: another file of the same picture is encoded.
    runJob(encoder, file("moving-720p.mp4"), folder.filePath("out.mov"));
    EXPECT_EQ(encoder.outputInfo()->targetBitrate(), analysed);
}

TEST(EncodingDriver, AMovieWithoutVideoFailsOnceWithoutProgress)
{
    QTemporaryDir folder;
    VistrelVideoEncoder encoder;
    const JobRecord job = runJob(encoder, file("audio-only.m4a"), folder.filePath("out.mov"));
    ASSERT_EQ(job.events.size(), 1);
    EXPECT_EQ(job.events[0].kind, EncodingEvent::Kind::failed);
    EXPECT_EQ(job.events[0].error->code, 1);
    EXPECT_EQ(encoder.encodingState(), EncodingState::failed);
    EXPECT_EQ(encoder.failure()->message, "No video track found");
}

TEST(EncodingDriver, AMoviePastTheEncodersLevelIsRefusedBeforeAnythingIsEncoded)
{
    // Wider than the level's longest side, yet cheap to make: the refusal reads only the container.
    QTemporaryDir folder;
    const QString wide = folder.filePath("wide.mp4");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "color=c=gray:s=8448x16:r=30:d=1", "-c:v",
                  "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", wide});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0)
        << ffmpeg.readAllStandardError().data();
    const QString expected =
        QStringLiteral("Video too large to encode: 8448×16 at 30 fps. The most is 8,912,896 "
                       "pixels a frame, 8,444 on a side, 534,773,760 a second and 300 frames a second.");

    VistrelVideoEncoder analysed;
    analyze(analysed, MediaAsset{wide, std::nullopt});
    ASSERT_TRUE(analysed.sourceAsset()->analysisError());
    EXPECT_EQ(analysed.sourceAsset()->analysisError()->code, 4) << "the analysis's own code, the plan's text";
    EXPECT_EQ(analysed.sourceAsset()->analysisError()->message, expected);
    EXPECT_EQ(analysed.outputInfo()->width(), 0) << "no plan published";

    VistrelVideoEncoder encoder;
    const QString output = folder.filePath("out.mov");
    const JobRecord job = runJob(encoder, MediaAsset{wide, std::nullopt}, output);
    ASSERT_EQ(kinds(job.events), QList<EncodingEvent::Kind>{EncodingEvent::Kind::failed});
    EXPECT_EQ(job.events[0].error->code, 5);
    EXPECT_EQ(job.events[0].error->message, expected);
    EXPECT_FALSE(QFile::exists(output));
}

TEST(EncodingDriver, APassthroughReportsItsStartAndCompletion)
{
    QTemporaryDir folder;
    VistrelVideoEncoder encoder;
    analyze(encoder, file("hevc-tscl.mov"));
    ASSERT_TRUE(encoder.isPassthrough());
    const JobRecord job = runJob(encoder, file("hevc-tscl.mov"), folder.filePath("out.mov"));
    using Kind = EncodingEvent::Kind;
    EXPECT_EQ(kinds(job.events), QList<Kind>({Kind::progress, Kind::completed}));
    EXPECT_EQ(encoder.progress(), 1.0);
    EXPECT_EQ(encoder.frameCounts().encoder, "copy");
    EXPECT_NEAR(encoder.outputInfo()->actualCompressionRatio(),
                double(encoder.sourceAsset()->fileSize()) / double(encoder.outputInfo()->actualFileSize()),
                1e-9);
}

class TemporaryFolder : public TemporaryFolderTest {};

TEST_F(TemporaryFolder, IsPrivateAndInTheUsersCache)
{
    const QString folder = EncoderTemporaryFolder::path();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), path("home/.cache/Vistrel/Temporary"));
    EXPECT_TRUE(
        QFileInfo(folder).fileName().startsWith(QString::number(QCoreApplication::applicationPid()) + "-"));
    EXPECT_EQ(EncoderTemporaryFolder::path(), folder) << "one folder for the process";
    for (const QString& made : {folder, path("home/.cache/Vistrel/Temporary")}) {
        EXPECT_EQ(QFileInfo(made).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    }
    EXPECT_TRUE(EncoderTemporaryFolder::newMoviePath().startsWith(folder + "/"));
    EXPECT_TRUE(EncoderTemporaryFolder::newMoviePath().endsWith(".mov"));
}

TEST_F(TemporaryFolder, RefusesALinkInItsPlace)
{
    makeFolder("home/.cache/Vistrel");
    makeFolder("elsewhere");
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("home/.cache/Vistrel/Temporary")));
    EXPECT_THROW(EncoderTemporaryFolder::path(), FileError);
}

TEST_F(TemporaryFolder, TheFoldersOfEndedProcessesGoAtStartAndARunningOnesStay)
{
    const QString temporary = makeFolder("home/.cache/Vistrel/Temporary");
    // An ended process leaves its lock file unheld; a running one holds it until its input closes.
    writeFile("home/.cache/Vistrel/Temporary/1-ENDED/clip.mov", "clip");
    writeFile("home/.cache/Vistrel/Temporary/1-ENDED.lock", {});
    writeFile("home/.cache/Vistrel/Temporary/2-RUNNING/clip.mov", "clip");
    const QString runningLock = writeFile("home/.cache/Vistrel/Temporary/2-RUNNING.lock", {});
    QProcess holder;
    holder.start(QStringLiteral("flock"), {runningLock, "-c", "echo held; exec cat"});
    ASSERT_TRUE(holder.waitForReadyRead(60000)) << holder.readAllStandardError().data();
    // Without a lock beside it a file is no process's folder.
    writeFile("home/.cache/Vistrel/Temporary/loose.mov", "clip");

    const QString own = EncoderTemporaryFolder::path();
    EXPECT_FALSE(QFileInfo::exists(temporary + "/1-ENDED"));
    EXPECT_FALSE(QFileInfo::exists(temporary + "/1-ENDED.lock"));
    EXPECT_TRUE(QFileInfo::exists(temporary + "/2-RUNNING/clip.mov"));
    EXPECT_TRUE(QFileInfo::exists(temporary + "/loose.mov"));
    EXPECT_TRUE(QFileInfo::exists(own + ".lock"));

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));
    EncoderTemporaryFolder::removeFoldersOfEndedProcesses(temporary);
    EXPECT_FALSE(QFileInfo::exists(temporary + "/2-RUNNING"));
    EXPECT_FALSE(QFileInfo::exists(runningLock));
    EXPECT_TRUE(QFileInfo(own).isDir()) << "this process still holds its own";
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QFileInfo(own).fileName(), QFileInfo(own).fileName() + ".lock", "loose.mov"}));
}

class InterruptedOpening : public TemporaryFolderTest {};

// The deadline and the cancel flag reach the opening of the source, not only the reads after it.
TEST_F(InterruptedOpening, StopsTheProbeAndTheRemuxBeforeAnythingIsWritten)
{
    MediaInterrupt expired;
    expired.setDeadline(MediaInterrupt::Clock::now());
    const MediaAsset movie = file("hevc-tscl.mov");
    try {
        SourceProbe::read(movie, &expired);
        ADD_FAILURE() << "the probe read past its deadline";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.reason(), "interrupted");
    }

    MediaInterrupt cancelled;
    cancelled.cancel();
    const PassthroughRemux::Settings settings{movie, path("out.mov"), true, 0, 0};
    try {
        PassthroughRemux::run(
            settings, [](double) {}, &cancelled);
        ADD_FAILURE() << "a cancelled remux went on";
    } catch (const EncoderError& error) {
        EXPECT_EQ(error.code(), 10);
        EXPECT_TRUE(error.localizedDescription().endsWith("interrupted"))
            << error.localizedDescription().toStdString();
    }
    EXPECT_TRUE(QDir(path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A blocking read of a pipe cannot be cut by FFmpeg's interrupt (it is asked between reads), so a pipe
// must be refused before it is read.
TEST_F(InterruptedOpening, AnAnalysisOfAPipeThatNeverGetsDataEndsWithoutWaitingForIt)
{
    const QByteArray pipe = QFile::encodeName(path("stalled.mov"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // Held open and never written: a reader that got through would wait until this end is closed.
    const int writer = ::open(pipe.constData(), O_RDWR);
    ASSERT_GE(writer, 0);
    std::promise<void> analysed;
    std::thread release([writer, finished = analysed.get_future()] {
        finished.wait_for(std::chrono::seconds(20));
        ::close(writer);
    });
    QElapsedTimer clock;
    clock.start();
    VistrelVideoEncoder encoder;
    encoder.setAnalysisTimeout(std::chrono::seconds(2));
    analyze(encoder, MediaAsset{path("stalled.mov"), std::nullopt});
    const qint64 waited = clock.elapsed();
    analysed.set_value();
    release.join();
    ASSERT_TRUE(encoder.sourceAsset()->analysisError());
    EXPECT_TRUE(encoder.sourceAsset()->isAnalyzed());
    EXPECT_LT(waited, 15'000) << "the analysis waited for the pipe";
}

TEST(OutputPlanOfAJob, IsPublishedForTheAssetItIsGiven)
{
    VistrelVideoEncoder encoder;
    TaskWaiter::wait(encoder.analyzeInputVideo(file("h264-1080p60.mp4")));
    EXPECT_EQ(encoder.outputInfo()->frameRate(), 60);
    EXPECT_EQ(encoder.outputInfo()->baseLayerFrameRate(), 30);
    EXPECT_EQ(encoder.parameters()->gopSize(), 120);
    EXPECT_EQ(encoder.expectedFrameCount(), 120);
    EXPECT_EQ(encoder.hevcLevel(), 156);
    EXPECT_THROW(TaskWaiter::wait(encoder.analyzeInputVideo(file("audio-only.m4a"))), MediaError);
}
