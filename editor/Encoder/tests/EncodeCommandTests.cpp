#include "AudioSampleReader.h"
#include "Fixtures.h"
#include "FrameReader.h"
#include "HeifImageFormat.h"
#include "QuickTimeBoxes.h"
#include "SourceProbe.h"
#include "TemporaryFolderTest.h"
#include "VistrelVideoEncoder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>
#include <cmath>
#include <fcntl.h>
#include <functional>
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
                                           RefusalCase{"cut_source", {"encode", "FIXTURE:cut-60.mov"}, 14},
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

namespace {

// Makes a movie with the ffmpeg command; the arguments end with the output file.
bool makeMovie(const QStringList& arguments)
{
    QString errors;
    int exitCode = -1;
    runProgram("ffmpeg", QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + arguments,
               &errors, &exitCode);
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    return exitCode == 0;
}

quint32 readBig(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

void writeBig(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

// Offsets of the boxes along `path` of an MP4 (such as moov, trak, tkhd), outermost first; empty when
// one is missing. Only the first box of each type is followed.
QList<qsizetype> boxPath(const QByteArray& file, const QList<QByteArray>& path)
{
    QList<qsizetype> found;
    qsizetype begin = 0;
    qsizetype end = file.size();
    for (const QByteArray& type : path) {
        qsizetype at = begin;
        while (at + 8 <= end && file.mid(at + 4, 4) != type && readBig(file, at) >= 8) {
            at += readBig(file, at);
        }
        if (at + 8 > end || file.mid(at + 4, 4) != type) {
            return {};
        }
        found.append(at);
        begin = at + 8;
        end = at + readBig(file, at);
    }
    return found;
}

// Edits the bytes of the MP4 at `path`, whose 'moov' comes last, so that no sample moves.
bool editMovie(const QString& path, const std::function<bool(QByteArray&)>& edit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    QByteArray bytes = file.readAll();
    if (!edit(bytes)) {
        return false;
    }
    file.resize(0);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// The first track's one edit repeated `times` times, and the movie's and track's durations with it: the
// same frames shown over and over, from a file of a few hundred kilobytes.
bool replayEdit(QByteArray& file, quint32 times)
{
    const QList<qsizetype> edits = boxPath(file, {"moov", "trak", "edts", "elst"});
    const QList<qsizetype> movie = boxPath(file, {"moov", "mvhd"});
    const QList<qsizetype> track = boxPath(file, {"moov", "trak", "tkhd"});
    if (edits.isEmpty() || movie.isEmpty() || track.isEmpty() || readBig(file, edits.last() + 12) != 1) {
        return false;
    }
    const qsizetype at = edits.last();
    const QByteArray entry = file.mid(at + 16, 12);
    const quint32 segment = readBig(entry, 0);
    QByteArray box = file.mid(at, 16);
    for (quint32 i = 0; i < times; ++i) {
        box += entry;
    }
    writeBig(box, 0, quint32(box.size()));
    writeBig(box, 12, times);
    const quint32 grown = quint32(box.size()) - readBig(file, at);
    file.replace(at, readBig(file, at), box);
    for (int i = 0; i + 1 < edits.size(); ++i) {
        writeBig(file, edits[i], readBig(file, edits[i]) + grown);
    }
    writeBig(file, movie.last() + 24, segment * times);
    writeBig(file, track.last() + 28, segment * times);
    return true;
}

// The first track's display matrix: a, b, c and d in 16.16 fixed point, moved by `x` pixels.
bool setMatrix(QByteArray& file, double a, double b, double c, double d, int x)
{
    const QList<qsizetype> track = boxPath(file, {"moov", "trak", "tkhd"});
    if (track.isEmpty()) {
        return false;
    }
    const qsizetype matrix = track.last() + 48;
    for (const auto& [index, value] :
         std::initializer_list<std::pair<int, double>>{{0, a}, {1, b}, {3, c}, {4, d}, {6, x}}) {
        writeBig(file, matrix + 4 * index, quint32(qint32(std::lround(value * 65536))));
    }
    return true;
}

struct SourceCase {
    const char* name;
    // Makes the source in the folder and returns its path, or empty when it could not be made.
    std::function<QString(const QString& folder)> make;
    int code;
    const char* message;
};

void PrintTo(const SourceCase& source, std::ostream* out)
{
    *out << source.name;
}

const QStringList smallClip{"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=30:duration=2"};
const QStringList x264{"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"};

QString clipWithMatrix(const QString& folder, double a, double b, double c, double d, int x)
{
    const QString movie = folder + "/turned.mp4";
    return makeMovie(smallClip + x264 + QStringList{movie}) &&
                   editMovie(movie, [&](QByteArray& file) { return setMatrix(file, a, b, c, d, x); })
               ? movie
               : QString();
}

// Uncompressed video in an AVI file, which cannot say which layout of `format` its pixels have.
QString rawClip(const QString& folder, const QString& format)
{
    const QString movie = folder + "/" + format + ".avi";
    return makeMovie(smallClip + QStringList{"-c:v", "rawvideo", "-pix_fmt", format, movie}) ? movie : QString();
}

const SourceCase sourceCases[] = {
    {"edit_list_replaying_two_seconds",
     [](const QString& folder) {
         const QString movie = folder + "/replay.mp4";
         return makeMovie(smallClip + x264 + QStringList{"-bf", "0", "-use_editlist", "1", movie}) &&
                        editMovie(movie, [](QByteArray& file) { return replayEdit(file, 10'000); })
                    ? movie
                    : QString();
     },
     4, "Video too long to encode: 20,000 s (600,000 frames). The most is 10,666 s and 3,200,000 frames."},
    {"million_second_gap",
     [](const QString& folder) {
         const QString movie = folder + "/gap.mkv";
         return makeMovie(smallClip + x264 +
                          QStringList{"-vf", "setpts=PTS+gte(N\\,30)*1000000/TB", "-fps_mode", "passthrough",
                                      movie})
                    ? movie
                    : QString();
     },
     4, "Video too long to encode: 1,000,002 s"},
    {"shown_four_hundred_thousand_pixels_wide",
     [](const QString& folder) {
         const QString movie = folder + "/wide.mp4";
         return makeMovie({"-f", "lavfi", "-i", "testsrc2=size=4096x2160:rate=30", "-frames:v", "2", "-vf",
                           "setsar=100/1", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                           movie})
                    ? movie
                    : QString();
     },
     4, "Video too large to encode: 409600×2160 (stored 4096×2160 with pixels 100:1 wide) at 30 fps."},
    {"sound_with_a_cover_picture",
     [](const QString& folder) {
         const QString cover = folder + "/cover.png";
         const QString movie = folder + "/song.m4a";
         return makeMovie({"-f", "lavfi", "-i", "testsrc2=size=320x180", "-frames:v", "1", cover}) &&
                        makeMovie({"-f", "lavfi", "-i", "sine=duration=1", "-i", cover, "-map", "0", "-map",
                                   "1", "-c:a", "aac", "-c:v", "png", "-disposition:v:0", "attached_pic",
                                   movie})
                    ? movie
                    : QString();
     },
     1, "No video track found"},
    {"a_video_track_without_frames",
     [](const QString& folder) {
         const QString movie = folder + "/empty.mkv";
         return makeMovie({"-f", "lavfi", "-i", "sine=duration=1", "-f", "lavfi", "-i",
                           "testsrc2=size=160x90:rate=30:duration=1", "-map", "0:a", "-map", "1:v", "-c:a",
                           "aac", "-c:v", "libx264", "-frames:v", "0", movie})
                    ? movie
                    : QString();
     },
     9, "The video track holds no frame that can be decoded."},
    {"raw_gray10le", [](const QString& folder) { return rawClip(folder, "gray10le"); }, 8,
     "Unsupported pixel format: the file's raw video does not say how its 10 bits a pixel are laid out."},
    {"raw_xyz12le", [](const QString& folder) { return rawClip(folder, "xyz12le"); }, 8,
     "Unsupported pixel format: the file's raw video does not say how its 36 bits a pixel are laid out."},
    {"turned_by_an_eighth",
     [](const QString& folder) {
         return clipWithMatrix(folder, M_SQRT1_2, M_SQRT1_2, -M_SQRT1_2, M_SQRT1_2, 0);
     },
     7, "Unsupported video orientation: the video is shown turned by 45°; only quarter turns are supported."},
    {"mirrored", [](const QString& folder) { return clipWithMatrix(folder, -1, 0, 0, 1, 160); }, 7,
     "Unsupported video orientation: the video is shown mirrored; mirrored videos are not supported."},
    {"cut_after_its_index",
     [](const QString& folder) {
         const QString movie = folder + "/cut.mp4";
         if (!makeMovie({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=10", "-c:v", "libx264",
                         "-preset", "veryfast", "-pix_fmt", "yuv420p", "-movflags", "+faststart", movie})) {
             return QString();
         }
         QFile file(movie);
         return file.resize(file.size() / 2) ? movie : QString();
     },
     14, "The file is cut short: its video stops at"},
};

class SourceRefusal : public EncodeCommand, public ::testing::WithParamInterface<SourceCase> {};

} // namespace

// Each is refused by the plan, at once, with what is wrong with the file, and nothing is written.
TEST_P(SourceRefusal, ThePlanSaysWhatIsWrongWithTheFile)
{
    const SourceCase& source = GetParam();
    const QString movie = source.make(makeFolder("source"));
    ASSERT_FALSE(movie.isEmpty());
    const ToolRun plan = encode({"plan", movie});
    EXPECT_EQ(plan.exitCode, 1);
    EXPECT_EQ(plan.json["result"].toString(), "failed");
    EXPECT_EQ(plan.json["error"]["code"].toInt(), source.code);
    EXPECT_TRUE(plan.json["error"]["message"].toString().startsWith(QString::fromUtf8(source.message)))
        << plan.json["error"]["message"].toString().toStdString();

    const ToolRun run = encode({"encode", movie, output("refused.mov")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.json["error"]["message"], plan.json["error"]["message"]);
    expectOnly({});
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceRefusal, ::testing::ValuesIn(sourceCases),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                             return std::string(info.param.name);
                         });

// A 16:9 picture stored 720×576 with wide pixels is written 1024×576 in square ones.
TEST_F(EncodeCommand, AnAnamorphicSourceIsWrittenAtItsShownSize)
{
    const QString source = makeFolder("source") + "/anamorphic.mp4";
    ASSERT_TRUE(
        makeMovie({"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=1", "-vf", "setsar=64/45",
                   "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", source}));
    const ToolRun plan = encode({"plan", source});
    ASSERT_EQ(plan.exitCode, 0) << plan.errors.toStdString();
    EXPECT_EQ(plan.json["width"].toInt(), 1024);
    EXPECT_EQ(plan.json["height"].toInt(), 576);

    const QString out = output("anamorphic.mov");
    const ToolRun run = encode({"encode", source, out});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject video = stream(probe(out), "video");
    EXPECT_EQ(video["width"].toInt(), 1024);
    EXPECT_EQ(video["height"].toInt(), 576);
    const QString aspect = video["sample_aspect_ratio"].toString("1:1");
    EXPECT_TRUE(aspect == "1:1" || aspect == "0:1") << aspect.toStdString();
}

// The plan names the rate a re-encode is given beside the unscaled target.
TEST_F(EncodeCommand, ThePlanNamesTheRateTheEncodeUses)
{
    const ToolRun plan = encode({"plan", "--quality", "50", Fixtures::path("h264-10s.mp4")});
    ASSERT_EQ(plan.exitCode, 0) << plan.errors.toStdString();
    const qint64 target = plan.json["targetBitrate"].toInteger();
    EXPECT_EQ(plan.json["encodedBitrate"].toInteger(), qint64(0.7 * double(target)));
    // The encoder's own cap is that rate's, not the target's.
    EXPECT_TRUE(plan.json["x265Params"].toString().contains(
        QStringLiteral("vbv-maxrate=%1:").arg(qint64(0.7 * double(target)) * 16 / 1000)));
}
