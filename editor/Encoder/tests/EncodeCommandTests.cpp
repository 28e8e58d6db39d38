#include "AudioSampleReader.h"
#include "Fixtures.h"
#include "FrameReader.h"
#include "HeifImageFormat.h"
#include "QuickTimeBoxes.h"
#include "SourceProbe.h"
#include "TemporaryFolderTest.h"
#include "VistrelVideoEncoder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QJsonObject json;
    QString errors;
};

QByteArray runProgram(const QString& program, const QStringList& arguments, QString* errors = nullptr,
                      int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(600'000);
    if (errors) {
        *errors = QString::fromUtf8(process.readAllStandardError());
    }
    if (exitCode) {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return process.readAllStandardOutput();
}

ToolRun encode(const QStringList& arguments)
{
    ToolRun run;
    const QByteArray output =
        runProgram(QStringLiteral(VISTREL_ENCODE), arguments, &run.errors, &run.exitCode);
    run.json = QJsonDocument::fromJson(output).object();
    return run;
}

QJsonObject probe(const QString& file, const QStringList& extra = {})
{
    QStringList arguments{"-v", "error", "-of", "json", "-show_streams", "-show_format"};
    arguments << extra << file;
    return QJsonDocument::fromJson(runProgram("ffprobe", arguments)).object();
}

QJsonObject stream(const QJsonObject& probed, const QString& type)
{
    for (const QJsonValue& value : probed["streams"].toArray()) {
        if (value["codec_type"].toString() == type) {
            return value.toObject();
        }
    }
    return {};
}

// Per video packet in decoding order: whether it is a key frame, and its presentation time.
struct Packet {
    bool key = false;
    double pts = 0;
};

QList<Packet> videoPackets(const QString& file)
{
    const QJsonObject json =
        QJsonDocument::fromJson(runProgram("ffprobe", {"-v", "error", "-of", "json", "-select_streams", "v:0",
                                                       "-show_entries", "packet=pts_time,flags", file}))
            .object();
    QList<Packet> packets;
    for (const QJsonValue& value : json["packets"].toArray()) {
        packets.append(
            Packet{value["flags"].toString().startsWith('K'), value["pts_time"].toString().toDouble()});
    }
    return packets;
}

// The TemporalId of every picture's slice, from FFmpeg's header trace.
QList<int> temporalIds(const QString& file)
{
    QString trace;
    runProgram("ffmpeg",
               {"-hide_banner", "-nostdin", "-i", file, "-map", "0:v", "-c", "copy", "-bsf:v",
                "trace_headers", "-f", "null", "-"},
               &trace);
    QList<int> ids;
    int type = -1;
    static const QRegularExpression typeLine(R"(nal_unit_type\s+\d+ = (\d+))");
    static const QRegularExpression idLine(R"(nuh_temporal_id_plus1\s+\d+ = (\d+))");
    for (const QString& line : trace.split('\n')) {
        if (const auto match = typeLine.match(line); match.hasMatch()) {
            type = match.captured(1).toInt();
        } else if (const auto id = idLine.match(line); id.hasMatch() && type >= 0 && type < 32) {
            ids.append(id.captured(1).toInt() - 1);
            type = -1;
        }
    }
    return ids;
}

QStringList videoFrameDigests(const QString& file)
{
    const QString digests =
        QString::fromUtf8(runProgram("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", file,
                                                "-map", "0:v", "-c", "copy", "-f", "framemd5", "-"}));
    QStringList lines;
    for (const QString& line : digests.split('\n')) {
        if (!line.startsWith('#') && !line.isEmpty()) {
            // stream, dts, pts, duration, size, md5: the timestamps' time base may differ.
            const QStringList fields = line.split(',');
            lines.append(fields.value(4).trimmed() + "," + fields.value(5).trimmed());
        }
    }
    return lines;
}

// The loudest sample of the output's sound between two times.
int peakBetween(const QString& file, double from, double to)
{
    AudioSampleReader reader(file, {}, MediaTimeRange{from, to - from});
    std::vector<int16_t> samples;
    int peak = 0;
    while (reader.next(samples)) {
        for (int16_t sample : samples) {
            peak = std::max(peak, std::abs(int(sample)));
        }
    }
    return peak;
}

class EncodeCommand : public TemporaryFolderTest {
protected:
    // Nothing but `kept` is left in the test's output folder.
    void expectOnly(const QStringList& kept) const
    {
        EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden | QDir::System), kept);
    }

    QString output(const QString& name) const { return QDir(makeFolder("out")).filePath(name); }
};

} // namespace

TEST_F(EncodeCommand, Reencodes1080pToMain10WithTwoTemporalLayers)
{
    const QString out = output("movie.mov");
    const ToolRun run = encode({"encode", Fixtures::path("h264-1080p-2997-aac-mono.mp4"), out});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.json["result"].toString(), "completed");
    EXPECT_EQ(run.json["encoder"].toString(), "libx265");
    EXPECT_EQ(run.json["framesRead"].toInt(), 60);
    EXPECT_EQ(run.json["framesEncoded"].toInt(), 60);
    EXPECT_EQ(run.json["framesWritten"].toInt(), 60);
    EXPECT_EQ(run.json["actualFileSize"].toInteger(), QFileInfo(out).size());
    EXPECT_TRUE(run.errors.contains(QRegularExpression("^\\d+%$", QRegularExpression::MultilineOption)));

    const QJsonObject probed = probe(out);
    const QJsonObject video = stream(probed, "video");
    EXPECT_EQ(video["profile"].toString(), "Main 10");
    EXPECT_EQ(video["codec_tag_string"].toString(), "hvc1");
    EXPECT_EQ(video["pix_fmt"].toString(), "yuv420p10le");
    EXPECT_EQ(video["color_space"].toString(), "bt709");
    EXPECT_EQ(video["color_primaries"].toString(), "bt709");
    EXPECT_EQ(video["color_transfer"].toString(), "bt709");
    EXPECT_NEAR(video["duration"].toString().toDouble(), 60 * 1001 / 30000.0, 1001 / 30000.0);
    const QJsonObject audio = stream(probed, "audio");
    EXPECT_EQ(audio["codec_name"].toString(), "pcm_s16le");
    EXPECT_EQ(audio["sample_rate"].toString(), "48000");
    EXPECT_EQ(audio["channels"].toInt(), 2);

    // Two temporal layers: the record says so, and about half the pictures carry TemporalId 1.
    const SourceProbe written = SourceProbe::read(MediaAsset{out, std::nullopt});
    EXPECT_TRUE(VistrelVideoEncoder::detectHasTSCL(written.codecType, written.configurationRecord));
    const QList<int> ids = temporalIds(out);
    ASSERT_EQ(ids.size(), 60);
    const qsizetype upper = ids.count(1);
    EXPECT_GE(upper, 25);
    EXPECT_LE(upper, 31);

    // The layer groups read back: one 'tscl' entry per layer, every sample mapped to its layer.
    const auto groups = QuickTimeBoxes::sampleGroup(out, "tscl");
    ASSERT_TRUE(groups);
    const int level = VistrelVideoEncoder::hevcLevel(1920, 1080, 30);
    ASSERT_EQ(groups->entries.size(), 2u);
    EXPECT_EQ(groups->entries[0], QuickTimeBoxes::temporalLayerEntry(0, level));
    EXPECT_EQ(groups->entries[1], QuickTimeBoxes::temporalLayerEntry(1, level));
    ASSERT_EQ(groups->sampleEntries.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(groups->sampleEntries[size_t(i)], uint32_t(ids[i] + 1)) << "sample " << i;
    }
    const auto access = QuickTimeBoxes::sampleGroup(out, "tsas");
    ASSERT_TRUE(access);
    EXPECT_EQ(std::count(access->sampleEntries.begin(), access->sampleEntries.end(), 1u), upper);
    EXPECT_TRUE(QuickTimeBoxes::sampleGroup(out, "stsa"));

    // The first frame is a key frame and none is further than the key-frame interval from the last.
    QList<double> keys;
    for (const Packet& packet : videoPackets(out)) {
        if (packet.key) {
            keys.append(packet.pts);
        }
    }
    std::sort(keys.begin(), keys.end());
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_NEAR(keys.first(), 0, 0.001);
    for (int i = 1; i < keys.size(); ++i) {
        EXPECT_LE(keys[i] - keys[i - 1], 60 * 1001 / 30000.0 + 0.001);
    }
    expectOnly({"movie.mov"});
}

TEST_F(EncodeCommand, ARotatedMovieKeepsItsStoredFramesAndMatrix)
{
    const QString out = output("rotated.mov");
    const ToolRun run = encode({"encode", Fixtures::path("rotated.mp4"), out});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.json["width"].toInt(), 720);
    EXPECT_EQ(run.json["height"].toInt(), 1280);
    const QJsonObject video = stream(probe(out), "video");
    EXPECT_EQ(video["width"].toInt(), 1280);
    EXPECT_EQ(video["height"].toInt(), 720);
    const QJsonObject source = stream(probe(Fixtures::path("rotated.mp4")), "video");
    EXPECT_EQ(video["side_data_list"].toArray().at(0)["rotation"],
              source["side_data_list"].toArray().at(0)["rotation"]);

    // The picture is shown as the source's: the same colours at the top and the bottom.
    FrameReader written(out);
    FrameReader original(Fixtures::path("rotated.mp4"));
    const QImage shown = written.frameAt(1.0);
    const QImage expected = original.frameAt(1.0);
    ASSERT_EQ(shown.size(), expected.size());
    for (const QPoint point : {QPoint(360, 100), QPoint(360, 1180)}) {
        const QColor a = shown.pixelColor(point);
        const QColor b = expected.pixelColor(point);
        EXPECT_NEAR(a.red(), b.red(), 24);
        EXPECT_NEAR(a.blue(), b.blue(), 24);
    }
}

TEST_F(EncodeCommand, KeepsVariableFrameTimestamps)
{
    const QString out = output("vfr.mov");
    const ToolRun run = encode({"encode", Fixtures::path("h264-vfr.mp4"), out});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QList<double> before;
    QList<double> after;
    for (const Packet& packet : videoPackets(Fixtures::path("h264-vfr.mp4"))) {
        before.append(packet.pts);
    }
    for (const Packet& packet : videoPackets(out)) {
        after.append(packet.pts);
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i] - after[0], before[i] - before[0], 0.001) << "frame " << i;
    }
}

TEST_F(EncodeCommand, LeavesTheSoundOutWhenSilentOrAsked)
{
    const QString silent = output("silent.mov");
    ASSERT_EQ(encode({"encode", Fixtures::path("silence.mov"), silent}).exitCode, 0);
    EXPECT_TRUE(stream(probe(silent), "audio").isEmpty());
    const QString muted = output("muted.mov");
    ASSERT_EQ(encode({"encode", "--no-audio", Fixtures::path("h264-audio.mp4"), muted}).exitCode, 0);
    EXPECT_TRUE(stream(probe(muted), "audio").isEmpty());
}

TEST_F(EncodeCommand, ATrimTakesItsOwnPartOfTheSoundFromZero)
{
    // The tone lasts until 2 s; a trim from 1 s to 3 s has one second of it, then silence.
    const QString out = output("trimmed.mov");
    const ToolRun run =
        encode({"encode", "--start", "1", "--duration", "2", Fixtures::path("tone-then-silence.mov"), out});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject probed = probe(out);
    const QJsonObject audio = stream(probed, "audio");
    ASSERT_FALSE(audio.isEmpty());
    EXPECT_NEAR(audio["start_time"].toString().toDouble(), 0, 0.001);
    EXPECT_NEAR(audio["duration"].toString().toDouble(), 2, 0.05);
    EXPECT_NEAR(stream(probed, "video")["duration"].toString().toDouble(), 2, 1 / 30.0);
    EXPECT_EQ(run.json["framesRead"].toInt(), 60);
    EXPECT_GT(peakBetween(out, 0.0, 0.9), 10000);
    EXPECT_LT(peakBetween(out, 1.1, 2.0), 33);
}

TEST_F(EncodeCommand, ATenSecondSourceLandsNearItsEstimatedSize)
{
    const QString out = output("ten.mov");
    const ToolRun run =
        encode({"encode", "--no-audio", "--quality", "50", Fixtures::path("h264-10s.mp4"), out});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The estimate the user sees: the target scaled by the H.264 source's factor, over the source's
    // ten seconds (its probed length may pass 10 s by a fraction of a frame).
    const double estimate = run.json["estimatedFileSize"].toDouble();
    const double tenSeconds = 0.7 * run.json["targetBitrate"].toDouble() * 10 / 8;
    EXPECT_NEAR(estimate, tenSeconds, tenSeconds * 0.001);
    EXPECT_NEAR(double(QFileInfo(out).size()), estimate, estimate * 0.05);
}

TEST_F(EncodeCommand, PassthroughCopiesThePacketsUnchanged)
{
    const QString source = Fixtures::path("hevc-tscl.mov");
    for (const QString& command : {QStringLiteral("encode"), QStringLiteral("passthrough")}) {
        const QString out = output(command + ".mov");
        const ToolRun run = encode({command, source, out});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(run.json["encoder"].toString(), "copy");
        EXPECT_EQ(run.json["actualFileSize"].toInteger(), QFileInfo(out).size());
        EXPECT_EQ(videoFrameDigests(out), videoFrameDigests(source));
        const QJsonObject audio = stream(probe(out), "audio");
        EXPECT_EQ(audio["codec_name"].toString(), "pcm_s16le");
        EXPECT_EQ(audio["sample_rate"].toString(), "48000");
    }
    // Below 100 % the same movie is encoded again.
    const ToolRun lower = encode({"encode", "--quality", "99.9", source, output("lower.mov")});
    ASSERT_EQ(lower.exitCode, 0);
    EXPECT_EQ(lower.json["encoder"].toString(), "libx265");
}

TEST_F(EncodeCommand, MakesAThumbnailPairFromOneDecode)
{
    const QString small = output("small.heic");
    const QString large = output("large.heic");
    const ToolRun run =
        encode({"thumbnail", Fixtures::path("h264-1080p-2997-aac-mono.mp4"), small + "," + large, "--at", "1",
                "--size", "640x400,1920x1200", "--quality", "0.9,0.85"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.json["framesDecoded"].toInt(), 1);
    HeifImageFormat::registerPlugin();
    EXPECT_EQ(QImage(small, "heic").size(), QSize(640, 400));
    EXPECT_EQ(QImage(large, "heic").size(), QSize(1920, 1200));
}

struct RefusalCase {
    const char* name;
    QStringList arguments;
    int code;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class EncodeRefusal : public EncodeCommand, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EncodeRefusal, FailsWithItsCodeAndLeavesNoFile)
{
    const RefusalCase& refusal = GetParam();
    QStringList arguments = refusal.arguments;
    arguments.replaceInStrings("FIXTURE:", QStringLiteral(VISTREL_FIXTURES_DIR "/"));
    arguments << output("refused.mov");
    const ToolRun run = encode(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.json["result"].toString(), "failed");
    EXPECT_EQ(run.json["error"]["code"].toInt(), refusal.code)
        << run.json["error"]["message"].toString().toStdString();
    expectOnly({});
}

INSTANTIATE_TEST_SUITE_P(Inputs, EncodeRefusal,
                         ::testing::Values(RefusalCase{"no_video", {"encode", "FIXTURE:audio-only.m4a"}, 1},
                                           RefusalCase{"cut_source", {"encode", "FIXTURE:cut-60.mov"}, 21},
                                           RefusalCase{"vaapi_without_device",
                                                       {"encode", "--encoder", "vaapi", "FIXTURE:h264.mp4"},
                                                       20}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// MediaInput's container whitelist refuses these; enable once it is merged.
TEST_F(EncodeCommand, RefusesPlaylistsAndConcatenationListsNamedLikeMovies)
{
    for (const char* fixture : {"playlist.mov", "concat.mov"}) {
        const ToolRun run = encode({"encode", Fixtures::path(fixture), output("refused.mov")});
        EXPECT_EQ(run.exitCode, 1) << fixture;
        expectOnly({});
    }
}

namespace {

// Whether another process holds the lock on `file`, as a live writer does on its part.
bool lockedByAnother(const QString& file)
{
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return locked;
}

} // namespace

// An encode killed mid-movie leaves its temporary file; the next encode into the folder removes it, but
// only once its writer is gone: a stopped encode still holds its file.
TEST_F(EncodeCommand, TheNextEncodeRemovesWhatAKilledOneLeft)
{
    QProcess first;
    QStringList parts;
    const auto partsNow = [&] {
        return QDir(path("out")).entryList({".first.mov.*.part"}, QDir::Files | QDir::Hidden);
    };
    // Stopped while it holds its part: on a busy machine it may be stopped between making the part and
    // locking it, or just as it finishes with it, and then the encode is run again.
    bool stoppedWhileWriting = false;
    for (int attempt = 0; attempt < 5 && !stoppedWhileWriting; ++attempt) {
        QFile::remove(output("first.mov"));
        for (const QString& left : partsNow()) {
            QFile::remove(path("out/" + left));
        }
        first.start(QStringLiteral(VISTREL_ENCODE),
                    {"encode", "--no-audio", Fixtures::path("h264-10s.mp4"), output("first.mov")});
        parts.clear();
        while (parts.isEmpty() && first.state() != QProcess::NotRunning) {
            first.waitForFinished(10);
            parts = partsNow();
        }
        ASSERT_EQ(parts.size(), 1) << "the first encode ended before it wrote";
        ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);
        stoppedWhileWriting = lockedByAnother(path("out/" + parts.first()));
        if (!stoppedWhileWriting) {
            ::kill(pid_t(first.processId()), SIGKILL);
            first.waitForFinished(60'000);
        }
    }
    ASSERT_TRUE(stoppedWhileWriting) << "never stopped while it held its part";

    const QString source = Fixtures::path("hevc-tscl.mov");
    const ToolRun second = encode({"passthrough", source, output("second.mov")});
    ASSERT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_TRUE(QFile::exists(path("out/" + parts.first()))) << "removed while its encode was alive";

    ASSERT_EQ(::kill(pid_t(first.processId()), SIGKILL), 0);
    ASSERT_TRUE(first.waitForFinished(60'000));
    ASSERT_TRUE(QFile::exists(path("out/" + parts.first())));
    const ToolRun third = encode({"passthrough", source, output("third.mov")});
    ASSERT_EQ(third.exitCode, 0) << third.errors.toStdString();
    expectOnly({"second.mov", "third.mov"});
}

// A full disk is named as such. It is made as a small tmpfs inside a user and mount namespace of the
// encode's own, which needs no privilege where the system allows such namespaces.
TEST_F(EncodeCommand, AnEncodeIntoAFullDiskSaysSo)
{
    if (QProcess::execute("unshare", {"--user", "--map-root-user", "--mount", "true"}) != 0) {
        GTEST_SKIP() << "this system gives no unprivileged mount namespace, so no full disk can be made";
    }
    const QString disk = makeFolder("disk");
    const QString script = QStringLiteral("mount -t tmpfs -o size=128k tmpfs \"$1\" || exit 9\n"
                                          "\"$2\" encode --no-audio \"$3\" \"$1/full.mov\"\n"
                                          "status=$?\n"
                                          "ls -A \"$1\" | sed 's/^/left: /' >&2\n"
                                          "exit $status\n");
    ToolRun run;
    const QByteArray printed = runProgram("unshare",
                                          {"--user", "--map-root-user", "--mount", "sh", "-c", script, "sh",
                                           disk, QStringLiteral(VISTREL_ENCODE), Fixtures::path("h264.mp4")},
                                          &run.errors, &run.exitCode);
    run.json = QJsonDocument::fromJson(printed).object();
    ASSERT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_EQ(run.json["result"].toString(), "failed");
    EXPECT_EQ(run.json["error"].toObject()["message"].toString(), "No space left on device")
        << printed.toStdString();
    EXPECT_FALSE(run.errors.contains("left: ")) << run.errors.toStdString();
}
