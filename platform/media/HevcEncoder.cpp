#include "HevcEncoder.h"

#include "MediaEncodeError.h"
#include "MediaInput.h"
#include "TemporalLayerRewriter.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
#include <libavutil/opt.h>
}

namespace {

const char* const renderNode = "/dev/dri/renderD128";

// The data-rate limit, unless given, is two seconds' worth of the target in one second: 16 × T bits.
qint64 peakBitRate(const HevcEncoder::Settings& settings)
{
    return settings.peakBitRate > 0 ? settings.peakBitRate : settings.bitRate * 16;
}

[[noreturn]] void failSession(const QString& reason)
{
    throw MediaEncodeError(MediaEncodeError::Stage::session, reason);
}

} // namespace

HevcEncoder::HevcEncoder(const Settings& settings)
{
    packet_ = av_packet_alloc();
    staged_ = av_frame_alloc();
    if (!packet_ || !staged_) {
        failSession(QStringLiteral("out of memory"));
    }
    if (settings.backend == Backend::libx265) {
        open(Backend::libx265, settings);
        return;
    }
    try {
        open(Backend::vaapi, settings);
    } catch (const MediaEncodeError&) {
        if (settings.backend == Backend::vaapi) {
            throw;
        }
        avcodec_free_context(&context_);
        av_buffer_unref(&device_);
        open(Backend::libx265, settings);
    }
}

HevcEncoder::~HevcEncoder()
{
    av_frame_free(&staged_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
    av_buffer_unref(&device_);
}

QString HevcEncoder::name() const
{
    return backend_ == Backend::vaapi ? QStringLiteral("hevc_vaapi") : QStringLiteral("libx265");
}

AVPixelFormat HevcEncoder::inputFormat() const
{
    return backend_ == Backend::vaapi ? AV_PIX_FMT_P010LE : AV_PIX_FMT_YUV420P10LE;
}

QString HevcEncoder::x265Parameters(const Settings& settings)
{
    const qint64 limitKilobits = peakBitRate(settings) / 1000;
    QString parameters =
        QStringLiteral("log-level=error:keyint=%1:bframes=1:b-adapt=0:b-pyramid=0:temporal-layers=1:"
                       "vbv-maxrate=%2:vbv-bufsize=%2")
            .arg(settings.gopSize)
            .arg(limitKilobits);
    // Under a hard cap the buffer starts nearly empty, so the first seconds cannot spend it ahead.
    if (settings.peakBitRate > 0) {
        parameters += QStringLiteral(":vbv-init=0.1");
    }
    return parameters;
}

HevcEncoder::Backend HevcEncoder::availableBackend()
{
    AVBufferRef* device = nullptr;
    if (av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, renderNode, nullptr, 0) < 0) {
        return Backend::libx265;
    }
    av_buffer_unref(&device);
    try {
        Settings probe;
        probe.backend = Backend::vaapi;
        probe.size = QSize(256, 256);
        probe.bitRate = 1'000'000;
        HevcEncoder encoder(probe);
        return Backend::vaapi;
    } catch (const MediaEncodeError&) {
        return Backend::libx265;
    }
}

void HevcEncoder::open(Backend backend, const Settings& settings)
{
    backend_ = backend;
    const char* codecName = backend == Backend::vaapi ? "hevc_vaapi" : "libx265";
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (!codec) {
        failSession(QStringLiteral("%1 is not available").arg(QLatin1String(codecName)));
    }
    if (backend == Backend::vaapi) {
        const int created = av_hwdevice_ctx_create(&device_, AV_HWDEVICE_TYPE_VAAPI, renderNode, nullptr, 0);
        if (created < 0) {
            failSession(QStringLiteral("no VA-API device: %1").arg(MediaInput::errorText(created)));
        }
    }
    context_ = avcodec_alloc_context3(codec);
    if (!context_) {
        failSession(QStringLiteral("out of memory"));
    }
    context_->width = settings.size.width();
    context_->height = settings.size.height();
    context_->time_base = settings.timeBase;
    context_->framerate = settings.frameRate;
    context_->bit_rate = settings.bitRate;
    context_->gop_size = settings.gopSize;
    context_->color_primaries = settings.colorPrimaries;
    context_->color_trc = settings.transferFunction;
    context_->colorspace = settings.colorMatrix;
    context_->color_range = AVCOL_RANGE_MPEG;
    context_->profile = FF_PROFILE_HEVC_MAIN_10;
    // The encoder picks its own frame threads (the codec context would otherwise ask for one).
    context_->thread_count = 0;
    // The mov muxer needs the parameter sets in the sample description.
    context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = nullptr;
    if (backend == Backend::vaapi) {
        AVBufferRef* frames = av_hwframe_ctx_alloc(device_);
        if (!frames) {
            failSession(QStringLiteral("out of memory"));
        }
        auto* constraints = reinterpret_cast<AVHWFramesContext*>(frames->data);
        constraints->format = AV_PIX_FMT_VAAPI;
        constraints->sw_format = AV_PIX_FMT_P010LE;
        constraints->width = context_->width;
        constraints->height = context_->height;
        constraints->initial_pool_size = 16;
        const int initialised = av_hwframe_ctx_init(frames);
        if (initialised < 0) {
            av_buffer_unref(&frames);
            failSession(QStringLiteral("VA-API frames: %1").arg(MediaInput::errorText(initialised)));
        }
        context_->hw_frames_ctx = frames;
        context_->pix_fmt = AV_PIX_FMT_VAAPI;
        // B frames that nothing references: the enhancement layer.
        context_->max_b_frames = 1;
        av_dict_set(&options, "b_depth", "1", 0);
        context_->rc_max_rate = peakBitRate(settings);
        context_->rc_buffer_size = int(std::min<qint64>(peakBitRate(settings), INT_MAX));
    } else {
        context_->pix_fmt = AV_PIX_FMT_YUV420P10LE;
        av_dict_set(&options, "preset", settings.preset.toUtf8().constData(), 0);
        av_dict_set(&options, "forced-idr", "1", 0);
        av_dict_set(&options, "x265-params", x265Parameters(settings).toUtf8().constData(), 0);
    }
    const int opened = avcodec_open2(context_, codec, &options);
    av_dict_free(&options);
    if (opened < 0) {
        failSession(QStringLiteral("%1 does not open: %2")
                        .arg(QLatin1String(codecName), MediaInput::errorText(opened)));
    }
    // hevc_vaapi writes one sub-layer; its non-reference B pictures become the second.
    if (backend == Backend::vaapi && context_->extradata_size > 0) {
        const QByteArray rewritten = TemporalLayerRewriter::rewriteAnnexB(
            QByteArray(reinterpret_cast<const char*>(context_->extradata), context_->extradata_size));
        auto* extradata =
            static_cast<uint8_t*>(av_mallocz(size_t(rewritten.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!extradata) {
            failSession(QStringLiteral("out of memory"));
        }
        memcpy(extradata, rewritten.constData(), size_t(rewritten.size()));
        av_free(context_->extradata);
        context_->extradata = extradata;
        context_->extradata_size = int(rewritten.size());
    }
}

void HevcEncoder::send(const AVFrame* frame, bool keyFrame, const PacketSink& sink)
{
    av_frame_unref(staged_);
    int staged = 0;
    if (backend_ == Backend::vaapi) {
        staged = av_hwframe_get_buffer(context_->hw_frames_ctx, staged_, 0);
        if (staged >= 0) {
            staged = av_hwframe_transfer_data(staged_, frame, 0);
        }
        if (staged >= 0) {
            staged = av_frame_copy_props(staged_, frame);
        }
    } else {
        staged = av_frame_ref(staged_, frame);
    }
    if (staged < 0) {
        throw MediaEncodeError(MediaEncodeError::Stage::session, MediaInput::errorText(staged));
    }
    staged_->pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    const int sent = avcodec_send_frame(context_, staged_);
    if (sent < 0) {
        throw MediaEncodeError(MediaEncodeError::Stage::session, MediaInput::errorText(sent));
    }
    drain(sink);
}

void HevcEncoder::finish(const PacketSink& sink)
{
    avcodec_send_frame(context_, nullptr);
    drain(sink);
}

void HevcEncoder::drain(const PacketSink& sink)
{
    for (;;) {
        const int received = avcodec_receive_packet(context_, packet_);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return;
        }
        if (received < 0) {
            throw MediaEncodeError(MediaEncodeError::Stage::session, MediaInput::errorText(received));
        }
        if (backend_ == Backend::vaapi) {
            relayer(packet_);
        }
        sink(packet_);
        av_packet_unref(packet_);
    }
}

void HevcEncoder::relayer(AVPacket* packet)
{
    const QByteArray rewritten = TemporalLayerRewriter::rewriteAnnexB(
        QByteArray::fromRawData(reinterpret_cast<const char*>(packet->data), packet->size));
    AVPacket* copy = av_packet_alloc();
    if (!copy || av_new_packet(copy, int(rewritten.size())) < 0 || av_packet_copy_props(copy, packet) < 0) {
        av_packet_free(&copy);
        throw MediaEncodeError(MediaEncodeError::Stage::session, QStringLiteral("out of memory"));
    }
    memcpy(copy->data, rewritten.constData(), size_t(rewritten.size()));
    av_packet_unref(packet);
    av_packet_move_ref(packet, copy);
    av_packet_free(&copy);
}
