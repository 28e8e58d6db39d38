#include "KeyframeAlignmentJob.h"

#include "AudioCopy.h"
#include "FrameTurner.h"
#include "MediaEncodeError.h"
#include "MediaError.h"
#include "MediaInfo.h"
#include "MediaInput.h"
#include "MovieWriter.h"
#include "SourceProbe.h"
#include "VideoFrameDecoder.h"

#include <cmath>
#include <map>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace {

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;

FramePointer newFrame(const QString& path)
{
    FramePointer frame(av_frame_alloc());
    if (!frame) {
        throw MediaError(path, QStringLiteral("out of memory"));
    }
    return frame;
}

[[noreturn]] void failEncoding(const QString& reason)
{
    throw MediaEncodeError(MediaEncodeError::Stage::session, reason);
}

// x264 for 8-bit sources, x265 Main10 for deeper ones, at a constant quality near the source's.
std::unique_ptr<AVCodecContext, ContextDeleter> openEncoder(bool deep, const QSize& size, AVRational timeBase,
                                                            AVRational frameRate)
{
    const char* name = deep ? "libx265" : "libx264";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        failEncoding(QStringLiteral("%1 is not available").arg(QLatin1String(name)));
    }
    std::unique_ptr<AVCodecContext, ContextDeleter> context(avcodec_alloc_context3(codec));
    if (!context) {
        failEncoding(QStringLiteral("out of memory"));
    }
    context->width = size.width();
    context->height = size.height();
    context->time_base = timeBase;
    context->framerate = frameRate;
    context->pix_fmt = deep ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P;
    context->color_primaries = AVCOL_PRI_BT709;
    context->color_trc = AVCOL_TRC_BT709;
    context->colorspace = AVCOL_SPC_BT709;
    context->color_range = AVCOL_RANGE_MPEG;
    context->thread_count = 0;
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (deep) {
        context->profile = FF_PROFILE_HEVC_MAIN_10;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", deep ? "fast" : "veryfast", 0);
    av_dict_set_int(&options, "crf",
                    deep ? KeyframeAlignmentJob::hevcQuality : KeyframeAlignmentJob::h264Quality, 0);
    // A forced key frame is an IDR picture, so a cut there needs nothing before it.
    av_dict_set(&options, "forced-idr", "1", 0);
    if (deep) {
        av_dict_set(&options, "x265-params", "log-level=error", 0);
    }
    const int opened = avcodec_open2(context.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0) {
        failEncoding(
            QStringLiteral("%1 does not open: %2").arg(QLatin1String(name), MediaInput::errorText(opened)));
    }
    return context;
}

} // namespace

std::optional<bool> KeyframeAlignmentJob::needsAlignment(const MediaAsset& asset, double seconds)
{
    const double duration = SourceProbe::read(asset).duration;
    const MediaInput input(asset.path);
    AVFormatContext* context = input.context();
    const AVStream* stream = input.videoStream();
    const double unit = av_q2d(stream->time_base);
    const int64_t streamStart = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const double at =
        (asset.range ? asset.range->start : 0) + (seconds == duration ? seconds - testWindow : seconds);
    const int64_t from = streamStart + std::llround(at / unit);
    const int64_t until = streamStart + std::llround((at + testWindow) / unit);
    // From the keyframe at or before the window; a failed seek reads from where the file starts.
    av_seek_frame(context, stream->index, from, AVSEEK_FLAG_BACKWARD);

    const std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet) {
        input.fail(QStringLiteral("out of memory"));
    }
    while (av_read_frame(context, packet.get()) >= 0) {
        const bool video = packet->stream_index == stream->index;
        const int64_t shown = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const int64_t decoded = packet->dts != AV_NOPTS_VALUE ? packet->dts : shown;
        const bool isKey = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_unref(packet.get());
        if (!video || shown == AV_NOPTS_VALUE) {
            continue;
        }
        if (shown >= from && shown < until) {
            return !isKey;
        }
        // Nothing decoded after the window's end is shown inside it.
        if (decoded >= until) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void KeyframeAlignmentJob::run(const MediaAsset& asset, const QString& outputPath,
                               const MediaInterrupt* interrupt)
{
    const SourceProbe probe = SourceProbe::read(asset, interrupt);
    const bool deep = MediaInfo::probe(asset.path).bitDepth > 8;
    // Square pixels, as the wallpaper's re-encode makes them: the copy carries no pixel aspect.
    const QSize square = probe.squareSize();
    const QSize stored(square.width() & ~1, square.height() & ~1);
    const bool sideways = probe.rotation == 90 || probe.rotation == 270;

    VideoFrameDecoder::Output output;
    output.size = stored;
    output.format = deep ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P;
    VideoFrameDecoder decoder(asset.path, output, asset.range, interrupt);
    // The source's own time base and rate: every frame keeps its time (29.97 stays 30000/1001).
    const AVRational timeBase = decoder.timeBase();
    const auto encoder =
        openEncoder(deep, sideways ? stored.transposed() : stored, timeBase, probe.averageFrameRate);

    MovieWriter writer(outputPath);
    // Upright frames: the copy carries no display matrix.
    const int video = writer.addVideo(encoder.get(), {});
    std::unique_ptr<AudioCopy> audio;
    if (probe.hasAudioTrack) {
        audio = AudioCopy::start(writer, asset, interrupt);
    }
    writer.begin();

    const std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet) {
        failEncoding(QStringLiteral("out of memory"));
    }
    std::map<int64_t, int64_t> durations;
    const auto drain = [&] {
        for (;;) {
            const int received = avcodec_receive_packet(encoder.get(), packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
                return;
            }
            if (received < 0) {
                failEncoding(MediaInput::errorText(received));
            }
            if (const auto found = durations.find(packet->pts); found != durations.end()) {
                packet->duration = found->second;
                durations.erase(found);
            }
            writer.write(packet.get(), video, timeBase);
        }
    };
    const auto send = [&](AVFrame* frame, bool keyFrame) {
        frame->pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        durations[frame->pts] = frame->pkt_duration;
        const int sent = avcodec_send_frame(encoder.get(), frame);
        if (sent < 0) {
            failEncoding(MediaInput::errorText(sent));
        }
        drain();
    };

    // One frame is held back, so the last one is known when it is sent.
    FramePointer held = newFrame(asset.path);
    bool holding = false;
    int64_t sentFrames = 0;
    while (const AVFrame* frame = decoder.next()) {
        if (holding) {
            send(held.get(), sentFrames++ == 0);
            av_frame_unref(held.get());
        }
        if (probe.rotation != 0) {
            FrameTurner::turn(frame, probe.rotation, held.get());
        } else if (av_frame_ref(held.get(), frame) < 0) {
            throw MediaError(asset.path, QStringLiteral("out of memory"));
        }
        holding = true;
        if (audio) {
            audio->writeUntil(double(frame->pts) * av_q2d(timeBase));
        }
    }
    if (!holding) {
        throw MediaError(asset.path, QStringLiteral("no frame could be decoded"));
    }
    send(held.get(), true);
    const int flushed = avcodec_send_frame(encoder.get(), nullptr);
    if (flushed < 0) {
        failEncoding(MediaInput::errorText(flushed));
    }
    drain();
    if (audio) {
        audio->finish();
    }
    writer.finish();
}
