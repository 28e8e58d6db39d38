// vistrel-encode: the video encoder from the command line, for developers and tests.
//
//   vistrel-encode probe FILE
//   vistrel-encode plan FILE
//   vistrel-encode encode FILE OUT.mov
//   vistrel-encode passthrough FILE OUT.mov
//   vistrel-encode thumbnail FILE OUT.heic[,OUT2.heic] --at S --size WxH[,WxH] --quality Q[,Q]
//   vistrel-encode preview FILE OUT.mov --start S --small|--large
// Options: --quality Q, --no-audio, --start S --duration D (a trimmed composition),
//          --encoder auto|libx265|vaapi.
// JSON goes to standard output, "42%" progress lines to standard error; the exit status is 1 on failure.

#include "AppLogger.h"
#include "EncoderError.h"
#include "ReencodeJob.h"
#include "SaveFileCommit.h"
#include "TaskWaiter.h"
#include "ThumbnailPreviewEncoder.h"
#include "VideoThumbnailGenerator.h"
#include "VistrelVideoEncoder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cstdio>

namespace {

void print(const QJsonObject& object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Indented).constData(), stdout);
    std::fflush(stdout);
}

QJsonObject sourceJson(const VistrelVideoEncoder& encoder)
{
    const SourceAssetInfo& source = *encoder.sourceAsset();
    QJsonObject json{
        {"url", source.url()},
        {"fileName", source.fileName()},
        {"fileSize", source.fileSize()},
        {"duration", source.duration()},
        {"width", source.width()},
        {"height", source.height()},
        {"frameRate", source.frameRate()},
        {"codecType", source.codecType()},
        {"hasAudio", source.hasAudio()},
        {"bitrate", source.bitrate()},
        {"isAnalyzed", source.isAnalyzed()},
        {"isPassthrough", encoder.isPassthrough()},
    };
    if (source.analysisError()) {
        json["error"] = source.analysisError()->toJson();
    }
    return json;
}

QJsonObject outputJson(const VistrelVideoEncoder& encoder)
{
    const VideoOutputInfo& output = *encoder.outputInfo();
    return QJsonObject{
        {"width", output.width()},
        {"height", output.height()},
        {"frameRate", output.frameRate()},
        {"baseLayerFrameRate", output.baseLayerFrameRate()},
        {"targetBitrate", output.targetBitrate()},
        // What a re-encode is given: the target scaled by the source codec's factor.
        {"encodedBitrate", encoder.encodedBitrate()},
        {"estimatedFileSize", output.estimatedFileSize()},
        {"actualFileSize", output.actualFileSize()},
        {"actualCompressionRatio", output.actualCompressionRatio()},
        {"colorPrimaries", output.colorPrimaries()},
        {"transferFunction", output.transferFunction()},
        {"colorMatrix", output.colorMatrix()},
        {"gopSize", encoder.parameters()->gopSize()},
        {"compressionPercentage", encoder.parameters()->compressionPercentage()},
        {"includeAudio", encoder.parameters()->includeAudio()},
        {"expectedFrameCount", encoder.expectedFrameCount()},
    };
}

int fail(const QString& message)
{
    print(
        QJsonObject{{"result", "failed"},
                    {"error", QJsonObject{{"domain", "vistrel-encode"}, {"code", 0}, {"message", message}}}});
    return 1;
}

QJsonObject failureJson(const std::exception_ptr& error)
{
    return QJsonObject{{"result", "failed"}, {"error", EncodingFailure::from(error).toJson()}};
}

// One thumbnail per output; outputs, sizes and qualities may be lists joined by commas, so that a
// pair costs one decode.
int thumbnail(const QCommandLineParser& parser, const QString& file, const QString& out)
{
    const QStringList outputs = out.split(',');
    const QStringList sizes = parser.value("size").split(',');
    const QStringList qualities = parser.value("quality").split(',');
    if (sizes.size() != outputs.size() || qualities.size() != outputs.size()) {
        return fail(QStringLiteral("give one size and one quality for each output"));
    }
    try {
        VideoThumbnailGenerator generator(file);
        QJsonArray written;
        for (int i = 0; i < outputs.size(); ++i) {
            const QStringList size = sizes[i].split('x');
            const QSize pixels(size.value(0).toInt(), size.value(1).toInt());
            const QByteArray heic =
                generator.generateThumbnail(parser.value("at").toDouble(), pixels, qualities[i].toDouble());
            QSaveFile saved(outputs[i]);
            if (!saved.open(QIODevice::WriteOnly) || saved.write(heic) != heic.size() ||
                !commitSaveFile(saved)) {
                return fail(QStringLiteral("cannot write %1: %2").arg(outputs[i], saved.errorString()));
            }
            written.append(QJsonObject{{"path", outputs[i]},
                                       {"bytes", heic.size()},
                                       {"width", pixels.width()},
                                       {"height", pixels.height()}});
        }
        print(QJsonObject{
            {"result", "completed"}, {"thumbnails", written}, {"framesDecoded", generator.decodedFrames()}});
        return 0;
    } catch (...) {
        print(failureJson(std::current_exception()));
        return 1;
    }
}

QCoro::Task<int> preview(const QCommandLineParser& parser, const QString& file, const QString& out)
{
    const bool large = parser.isSet("large");
    const QSize size = large ? QSize(1920, 1200) : QSize(640, 400);
    ThumbnailPreviewEncoder encoder;
    int shownPercent = -1;
    const EncodingCallback report = [&shownPercent](const EncodingEvent& event) {
        const int percent = int(std::clamp(event.progress, 0.0, 1.0) * 100);
        if (event.kind == EncodingEvent::Kind::progress && percent != shownPercent) {
            shownPercent = percent;
            std::fprintf(stderr, "%d%%\n", percent);
        }
    };
    try {
        QCoro::Task<void> clip = encoder.encodePreview(MediaAsset{file, std::nullopt}, out,
                                                       parser.value("start").toDouble(), size, large, report);
        co_await std::move(clip);
    } catch (...) {
        print(failureJson(std::current_exception()));
        co_return 1;
    }
    print(QJsonObject{
        {"result", "completed"}, {"path", out}, {"width", size.width()}, {"height", size.height()}});
    co_return 0;
}

QCoro::Task<int> run(const QCommandLineParser& parser)
{
    const QStringList arguments = parser.positionalArguments();
    const QString command = arguments.value(0);
    const QString file = arguments.value(1);
    const QString out = arguments.value(2);

    if (command == "thumbnail") {
        co_return thumbnail(parser, file, out);
    }
    if (command == "preview") {
        QCoro::Task<int> clip = preview(parser, file, out);
        co_return co_await std::move(clip);
    }

    VistrelVideoEncoder encoder;
    const QString backend = parser.value("encoder");
    if (backend == "libx265") {
        encoder.setEncoderBackend(HevcEncoder::Backend::libx265);
    } else if (backend == "vaapi") {
        encoder.setEncoderBackend(HevcEncoder::Backend::vaapi);
    } else if (backend != "auto") {
        co_return fail(QStringLiteral("unknown encoder %1").arg(backend));
    }
    MediaAsset asset{file, std::nullopt};
    if (parser.isSet("start") || parser.isSet("duration")) {
        asset.range = MediaTimeRange{parser.value("start").toDouble(), parser.value("duration").toDouble()};
    }
    encoder.parameters()->setIncludeAudio(!parser.isSet("no-audio"));

    QCoro::Task<void> analysis = encoder.analyzeSourceAsset(asset);
    co_await std::move(analysis);
    if (command == "probe") {
        print(sourceJson(encoder));
        co_return encoder.sourceAsset()->analysisError() ? 1 : 0;
    }
    if (encoder.sourceAsset()->analysisError()) {
        print(QJsonObject{{"result", "failed"}, {"error", encoder.sourceAsset()->analysisError()->toJson()}});
        co_return 1;
    }
    encoder.setQualityPercentage(parser.value("quality").toDouble());

    if (command == "plan") {
        QJsonObject json = outputJson(encoder);
        ReencodeJob::Settings job;
        job.targetBitrate = encoder.encodedBitrate();
        OutputPlan plan;
        plan.gopSize = encoder.parameters()->gopSize();
        job.plan = plan;
        const HevcEncoder::Settings settings = ReencodeJob::encoderSettings(job);
        const HevcEncoder::Backend chosen = encoder.encoderBackend() == HevcEncoder::Backend::automatic
                                                ? HevcEncoder::availableBackend()
                                                : encoder.encoderBackend();
        json["encoder"] = chosen == HevcEncoder::Backend::vaapi ? "hevc_vaapi" : "libx265";
        json["preset"] = settings.preset;
        json["x265Params"] = HevcEncoder::x265Parameters(settings);
        json["isPassthrough"] = encoder.isPassthrough();
        print(json);
        co_return 0;
    }
    if (command == "passthrough" && !encoder.isPassthrough()) {
        co_return fail(QStringLiteral("%1 is not an hvc1 Main10 movie with temporal layers").arg(file));
    }

    int shownPercent = -1;
    QObject::connect(&encoder, &VistrelVideoEncoder::progressChanged, &encoder, [&encoder, &shownPercent] {
        const int percent = int(std::clamp(encoder.progress(), 0.0, 1.0) * 100);
        if (percent != shownPercent) {
            shownPercent = percent;
            std::fprintf(stderr, "%d%%\n", percent);
        }
    });
    bool done = false;
    std::optional<EncodingEvent> last;
    encoder.encodeVideo(asset, out, [&done, &last](const EncodingEvent& event) {
        if (event.kind != EncodingEvent::Kind::progress) {
            last = event;
            done = true;
        }
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const FrameCounts counts = encoder.frameCounts();
    QJsonObject json = outputJson(encoder);
    json["result"] = last->kind == EncodingEvent::Kind::completed ? "completed" : "failed";
    json["path"] = out;
    json["encoder"] = counts.encoder;
    json["isPassthrough"] = encoder.isPassthrough();
    json["framesRead"] = counts.read;
    json["framesEncoded"] = counts.encoded;
    json["framesWritten"] = counts.written;
    if (last->error) {
        json["error"] = last->error->toJson();
    }
    print(json);
    co_return last->kind == EncodingEvent::Kind::completed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Probes, plans and encodes wallpaper videos.");
    parser.addHelpOption();
    parser.addPositionalArgument("command", "probe, plan, encode, passthrough, thumbnail or preview");
    parser.addPositionalArgument("file", "the source movie");
    parser.addPositionalArgument("out", "the output file (encode, passthrough, thumbnail, preview)");
    parser.addOption({"quality", "quality percentage, 0 to 100 (thumbnails: 0 to 1)", "Q", "100"});
    parser.addOption({"no-audio", "leave the sound out"});
    parser.addOption({"start", "start of the trimmed range in seconds", "S"});
    parser.addOption({"duration", "length of the trimmed range in seconds", "D"});
    parser.addOption({"encoder", "auto, libx265 or vaapi", "NAME", "auto"});
    parser.addOption({"at", "second of the thumbnail's frame", "S", "0"});
    parser.addOption({"size", "thumbnail size", "WxH", "640x400"});
    parser.addOption({"small", "the 640x400 preview clip of up to 5 s"});
    parser.addOption({"large", "the 1920x1200 preview clip of up to 8 s"});
    parser.process(application);

    const QStringList arguments = parser.positionalArguments();
    const QString command = arguments.value(0);
    const QStringList commands{"probe", "plan", "encode", "passthrough", "thumbnail", "preview"};
    const int needed = command == "probe" || command == "plan" ? 2 : 3;
    if (!commands.contains(command) || arguments.size() != needed) {
        parser.showHelp(2);
    }
    return TaskWaiter::wait(run(parser));
}
