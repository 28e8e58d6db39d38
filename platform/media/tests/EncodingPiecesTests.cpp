#include "AudioSampleReader.h"
#include "FileSizeLimit.h"
#include "Fixtures.h"
#include "FrameTurner.h"
#include "MediaEncodeError.h"
#include "MediaError.h"
#include "MediaInput.h"
#include "MediaInterrupt.h"
#include "MovieWriter.h"
#include "QuickTimeBoxes.h"
#include "TemporalLayerRewriter.h"
#include "TemporaryFolderTest.h"
#include "VideoFrameDecoder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace {

class EncodingPieces : public TemporaryFolderTest {};

} // namespace

TEST_F(EncodingPieces, ADecoderStopsAtItsDeadlineOrWhenCancelled)
{
    MediaInterrupt interrupt;
    VideoFrameDecoder::Output output;
    output.size = QSize(1280, 720);
    VideoFrameDecoder decoder(Fixtures::path("h264-720p.mp4"), output, std::nullopt, &interrupt);
    ASSERT_NE(decoder.next(), nullptr);
    interrupt.setDeadline(MediaInterrupt::Clock::now());
    try {
        while (decoder.next()) {
        }
        FAIL() << "the decoder read past its deadline";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.reason(), "interrupted");
    }

    MediaInterrupt cancelled;
    AudioSampleReader reader(Fixtures::path("h264-audio.mp4"), {}, std::nullopt, &cancelled);
    cancelled.cancel();
    std::vector<int16_t> samples;
    EXPECT_THROW(reader.next(samples), MediaError);
}

// FFmpeg asks the interrupt from the first read on, so an opening whose reads hang is cut short too.
TEST_F(EncodingPieces, AnInterruptStopsTheOpeningItselfAndTheWhitelistStillHolds)
{
    MediaInterrupt expired;
    expired.setDeadline(MediaInterrupt::Clock::now());
    MediaInterrupt cancelled;
    cancelled.cancel();
    const QString movie = Fixtures::path("h264-audio.mp4");
    VideoFrameDecoder::Output small;
    small.size = QSize(64, 36);
    for (const MediaInterrupt* interrupt : {&expired, &cancelled}) {
        const std::function<void()> openings[] = {
            [&] { MediaInput input(movie, interrupt); },
            [&] { VideoFrameDecoder decoder(movie, small, std::nullopt, interrupt); },
            [&] { AudioSampleReader reader(movie, {}, std::nullopt, interrupt); },
        };
        for (const std::function<void()>& open : openings) {
            try {
                open();
                ADD_FAILURE() << "an interrupted opening went on";
            } catch (const MediaError& error) {
                EXPECT_EQ(error.reason(), "interrupted");
            }
        }
    }

    MediaInterrupt waiting;
    waiting.setDeadline(MediaInterrupt::Clock::now() + std::chrono::hours(1));
    EXPECT_NO_THROW(MediaInput(movie, &waiting));
    try {
        MediaInput playlist(Fixtures::path("playlist.mov"), &waiting);
        ADD_FAILURE() << "a playlist named like a movie was opened";
    } catch (const MediaError& error) {
        EXPECT_TRUE(error.reason().startsWith("not a movie")) << error.reason().toStdString();
    }
}

TEST_F(EncodingPieces, AWriterThatIsNotFinishedLeavesNothing)
{
    const QString output = path("movie.mov");
    {
        MovieWriter writer(output);
        writer.addPcmAudio();
        writer.begin();
        const std::vector<int16_t> silence(4800 * 2, 0);
        writer.writePcm(0, silence.data(), 4800, 0);
    }
    EXPECT_TRUE(QDir(path()).entryList(QDir::Files | QDir::Hidden).filter("movie").isEmpty());
}

TEST_F(EncodingPieces, AFinishedMovieReplacesALinkWithoutFollowingIt)
{
    const QString target = writeFile("target.txt", "keep me");
    const QString output = path("movie.mov");
    ASSERT_TRUE(QFile::link(target, output));
    MovieWriter writer(output);
    writer.addPcmAudio();
    writer.begin();
    const std::vector<int16_t> silence(4800 * 2, 0);
    writer.writePcm(0, silence.data(), 4800, 0);
    writer.finish();
    EXPECT_FALSE(QFileInfo(output).isSymLink());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_EQ(QDir(path()).entryList(QDir::Files | QDir::Hidden), QStringList({"movie.mov", "target.txt"}));
}

namespace {

QString partName(const QString& output)
{
    return QStringLiteral(".%1.%2.part").arg(output, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// The temporary files beside the outputs, by name.
QStringList parts(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

} // namespace

// Killed writers leave their temporary files; the next writer into the folder removes exactly those: a
// file whose writer still runs, in this process or another, and anything not named like a writer's
// temporary file stays.
TEST_F(EncodingPieces, ANewWriterRemovesOnlyTheTemporaryFilesOfWritersThatAreGone)
{
    const QString abandoned = writeFile(partName("old.mov"), "half a movie");
    const QString abandonedEmpty = writeFile(partName("new.mov"), "");
    const QString unrelated = writeFile(".notes.part", "mine");
    const QString plain = writeFile("keep.part", "mine");
    const QString outside = writeFile("outside/target.txt", "keep me");
    const QString link = path(partName("linked.mov"));
    ASSERT_TRUE(QFile::link(outside, link));
    const QString folderPart = makeFolder(partName("folder.mov"));

    // Another process holds the lock of this one, as a running writer there would.
    const QString held = writeFile(partName("elsewhere.mov"), "being written");
    QProcess holder;
    holder.start("flock", {"--exclusive", held, "sh", "-c", "echo locked; read line"});
    ASSERT_TRUE(holder.waitForReadyRead(60'000)) << holder.errorString().toStdString();
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    MovieWriter running(path("running.mov"));
    running.addPcmAudio();
    running.begin();
    const QStringList runningParts = parts(path()).filter(".running.mov.");
    ASSERT_EQ(runningParts.size(), 1);

    MovieWriter next(path("new.mov"));
    const QStringList left = parts(path());
    for (const QString& gone : {abandoned, abandonedEmpty}) {
        EXPECT_FALSE(left.contains(QFileInfo(gone).fileName())) << gone.toStdString();
    }
    for (const QString& kept : {unrelated, plain, link, folderPart, held, path(runningParts.first())}) {
        EXPECT_TRUE(left.contains(QFileInfo(kept).fileName())) << kept.toStdString();
    }
    EXPECT_EQ(left.filter(".new.mov.").size(), 1) << "the new writer's own file";
    EXPECT_TRUE(QFile::exists(outside));

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60'000));
    const std::vector<int16_t> silence(4800 * 2, 0);
    running.writePcm(0, silence.data(), 4800, 0);
    running.finish();
    EXPECT_TRUE(QFile::exists(path("running.mov")));
}

// A write that fails says why, in the system's words, not as a bare input/output error.
TEST_F(EncodingPieces, AFailedWriteNamesItsCause)
{
    // Files of this process may not grow past 64 KiB for the length of the test; the signal that
    // would end the process is ignored, so the write fails with EFBIG instead.
    QString reason;
    try {
        const FileSizeLimit limit(64 * 1024);
        MovieWriter writer(path("movie.mov"));
        writer.addPcmAudio();
        writer.begin();
        const std::vector<int16_t> second(48000 * 2, 0);
        for (int64_t at = 0; at < 48000 * 10; at += 48000) {
            writer.writePcm(0, second.data(), 48000, at);
        }
        writer.finish();
    } catch (const MediaEncodeError& error) {
        reason = error.reason();
    }
    EXPECT_EQ(reason, QString::fromLocal8Bit(strerror(EFBIG)));
    EXPECT_TRUE(parts(path()).isEmpty());
    EXPECT_FALSE(QFile::exists(path("movie.mov")));
}

TEST(QuickTimeBoxesTest, ATemporalLayerEntryHoldsTheLayersProfileAndLevel)
{
    const QByteArray entry = QuickTimeBoxes::temporalLayerEntry(1, 123);
    ASSERT_EQ(entry.size(), 22);
    EXPECT_EQ(quint8(entry[0]), 1);    // layer
    EXPECT_EQ(quint8(entry[1]), 0x02); // profile space 0, tier 0, profile 2
    EXPECT_EQ(entry.mid(2, 4), QByteArray::fromHex("60000000"));
    EXPECT_EQ(entry.mid(6, 6), QByteArray::fromHex("900000000000"));
    EXPECT_EQ(quint8(entry[12]), 123);
}

TEST(MovieWriterTest, ReadsTheTemporalIdOfAPacketsFirstSlice)
{
    // A parameter set (TemporalId 0) and then a trailing picture slice with TemporalId 1.
    const QByteArray packet = QByteArray::fromHex("00000003"
                                                  "400101"
                                                  "00000003"
                                                  "020201");
    EXPECT_EQ(
        MovieWriter::temporalId(reinterpret_cast<const uint8_t*>(packet.constData()), int(packet.size())), 1);
    const QByteArray base = QByteArray::fromHex("00000003"
                                                "260101");
    EXPECT_EQ(MovieWriter::temporalId(reinterpret_cast<const uint8_t*>(base.constData()), int(base.size())),
              0);
}

TEST(VideoFrameDecoderTest, FillsATargetFromTheCentreOfTheFrame)
{
    EXPECT_EQ(VideoFrameDecoder::fillRect(QSize(1920, 1080), QSize(640, 400)), QRect(96, 0, 1728, 1080));
    EXPECT_EQ(VideoFrameDecoder::fillRect(QSize(1080, 1920), QSize(1920, 1200)), QRect(0, 622, 1080, 674));
    EXPECT_EQ(VideoFrameDecoder::fillRect(QSize(640, 400), QSize(640, 400)), QRect(0, 0, 640, 400));
    // Stored 720×576 with pixels 64:45 wide is shown 1024×576: a 16:10 target takes 648 of its columns.
    EXPECT_EQ(VideoFrameDecoder::fillRect(QSize(720, 576), QSize(640, 400), AVRational{64, 45}),
              QRect(36, 0, 648, 576));
}

TEST(FrameTurnerTest, TurnsEachPlaneClockwise)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P10LE;
    frame->width = 4;
    frame->height = 2;
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            reinterpret_cast<uint16_t*>(frame->data[0] + y * frame->linesize[0])[x] = uint16_t(10 * y + x);
        }
    }
    AVFrame* turned = av_frame_alloc();
    FrameTurner::turn(frame, 90, turned);
    ASSERT_EQ(turned->width, 2);
    ASSERT_EQ(turned->height, 4);
    const auto at = [turned](int x, int y) {
        return reinterpret_cast<const uint16_t*>(turned->data[0] + y * turned->linesize[0])[x];
    };
    // The left column becomes the top row, read from the bottom up.
    EXPECT_EQ(at(0, 0), 10);
    EXPECT_EQ(at(1, 0), 0);
    EXPECT_EQ(at(0, 3), 13);
    EXPECT_EQ(at(1, 3), 3);
    av_frame_free(&turned);
    av_frame_free(&frame);
}

TEST(MovieWriterTest, ReadsTheTemporalIdOfAnAnnexBPacket)
{
    const QByteArray packet = QByteArray::fromHex("00000001"
                                                  "4e0105ff"
                                                  "000001"
                                                  "020201");
    EXPECT_EQ(
        MovieWriter::temporalId(reinterpret_cast<const uint8_t*>(packet.constData()), int(packet.size())), 1);
}

namespace {

// The NAL units of a configuration record or of a length-prefixed sample, after start codes.
QByteArray annexB(const QByteArray& nal)
{
    return QByteArray::fromHex("00000001") + nal;
}

QByteArray recordToAnnexB(const QByteArray& record)
{
    QByteArray out;
    int at = 23;
    for (int a = 0; a < quint8(record[22]); ++a) {
        const int count = quint8(record[at + 1]) << 8 | quint8(record[at + 2]);
        at += 3;
        for (int n = 0; n < count; ++n) {
            const int length = quint8(record[at]) << 8 | quint8(record[at + 1]);
            out += annexB(record.mid(at + 2, length));
            at += 2 + length;
        }
    }
    return out;
}

QByteArray sampleToAnnexB(const QByteArray& sample)
{
    QByteArray out;
    for (int at = 0; at + 4 <= sample.size();) {
        const int length = int(qFromBigEndian<quint32>(sample.constData() + at));
        out += annexB(sample.mid(at + 4, length));
        at += 4 + length;
    }
    return out;
}

QString runFfmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-hide_banner", "-nostdin"} + arguments);
    process.waitForFinished(60'000);
    return QString::fromUtf8(process.readAllStandardError());
}

} // namespace

TEST_F(EncodingPieces, ARewriteGivesOneLayerStreamsASecondTemporalLayer)
{
    // x265 made this movie with non-reference B pictures but without temporal layers.
    MediaInput input(Fixtures::path("hevc-one-layer.mov"));
    const AVCodecParameters* parameters = input.videoStream()->codecpar;
    const QByteArray record(reinterpret_cast<const char*>(parameters->extradata), parameters->extradata_size);
    ASSERT_EQ(quint8(record[21]) & 0x38, 1 << 3);
    const QByteArray rewritten = TemporalLayerRewriter::rewriteConfigurationRecord(record);
    EXPECT_EQ(quint8(rewritten[21]) & 0x38, 2 << 3);

    QByteArray stream = recordToAnnexB(rewritten);
    AVPacket* packet = av_packet_alloc();
    int pictures = 0;
    while (av_read_frame(input.context(), packet) >= 0) {
        if (packet->stream_index == input.videoStream()->index) {
            const QByteArray sample(reinterpret_cast<const char*>(packet->data), packet->size);
            stream += sampleToAnnexB(TemporalLayerRewriter::rewriteLengthPrefixed(sample));
            ++pictures;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    ASSERT_EQ(pictures, 60);
    const QString file = writeFile("layered.hevc", stream);

    // It decodes whole, and about half its pictures are now in layer 1.
    const QString decoded = runFfmpeg({"-v", "error", "-i", file, "-f", "framecrc", "-"});
    EXPECT_TRUE(decoded.isEmpty()) << decoded.toStdString();
    const QString trace = runFfmpeg({"-i", file, "-c", "copy", "-bsf:v", "trace_headers", "-f", "null", "-"});
    EXPECT_TRUE(trace.contains(QRegularExpression(R"(vps_max_sub_layers_minus1\s+\d+ = 1)")));
    EXPECT_TRUE(trace.contains(QRegularExpression(R"(sps_max_sub_layers_minus1\s+\d+ = 1)")));
    EXPECT_EQ(trace.count(QRegularExpression(R"(nuh_temporal_id_plus1\s+\d+ = 2)")), 29);
    QProcess frames;
    frames.start("ffprobe", {"-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames", "-of",
                             "default=nw=1:nk=1", file});
    frames.waitForFinished(60'000);
    EXPECT_EQ(frames.readAllStandardOutput().trimmed(), "60");
}

TEST(TemporalLayerRewriterTest, LeavesLayeredStreamsAndOtherUnitsAlone)
{
    MediaInput input(Fixtures::path("hevc-tscl.mov"));
    const AVCodecParameters* parameters = input.videoStream()->codecpar;
    const QByteArray record(reinterpret_cast<const char*>(parameters->extradata), parameters->extradata_size);
    // Two layers already: only the header's layer count is written, to the same value.
    EXPECT_EQ(TemporalLayerRewriter::rewriteConfigurationRecord(record), record);
    const QByteArray prefix = QByteArray::fromHex("4e01"
                                                  "05ff00");
    EXPECT_EQ(TemporalLayerRewriter::rewriteNal(prefix), prefix);
    const QByteArray reference = QByteArray::fromHex("0201"
                                                     "af00");
    EXPECT_EQ(TemporalLayerRewriter::rewriteNal(reference), reference);
}
