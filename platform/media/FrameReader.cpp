/*
 * Finds the frame shown at a given time by seeking back to a key frame and decoding forward, then
 * scales and rotates it into a QImage. frameAt() keeps the latest candidate in shown_ while frame_
 * receives the next one, and hands the winner to convert(). The decoder, the two frames, the
 * packet and the scaler are reused between calls, so calls must not overlap.
 */
#include "FrameReader.h"

#include "MediaInput.h"

#include <QTransform>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

FrameReader::FrameReader(const QString& path) : input_(std::make_unique<MediaInput>(path))
{
    const AVStream* stream = input_->videoStream();
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        input_->fail(QStringLiteral("no decoder for %1").arg(avcodec_get_name(stream->codecpar->codec_id)));
    }
    decoder_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    shown_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!decoder_ || !frame_ || !shown_ || !packet_) {
        input_->fail(QStringLiteral("out of memory"));
    }
    avcodec_parameters_to_context(decoder_, stream->codecpar);
    decoder_->pkt_timebase = stream->time_base;
    // Zero lets libavcodec choose the number of threads.
    decoder_->thread_count = 0;
    const int opened = avcodec_open2(decoder_, codec, nullptr);
    if (opened < 0) {
        input_->fail(MediaInput::errorText(opened));
    }
}

FrameReader::~FrameReader()
{
    sws_freeContext(scaler_);
    av_packet_free(&packet_);
    av_frame_free(&shown_);
    av_frame_free(&frame_);
    avcodec_free_context(&decoder_);
}

double FrameReader::duration() const
{
    const AVFormatContext* context = input_->context();
    const AVStream* stream = input_->videoStream();
    // The container's duration, in AV_TIME_BASE units, comes first: 12500000 gives 12.5 s. The
    // stream's own is in its time base and serves as the fallback.
    if (context->duration > 0) {
        return double(context->duration) / AV_TIME_BASE;
    }
    return stream->duration > 0 ? double(stream->duration) * av_q2d(stream->time_base) : 0;
}

QImage FrameReader::frameAt(double seconds, const QSize& box)
{
    AVFormatContext* context = input_->context();
    const AVStream* stream = input_->videoStream();
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // Stream timestamps need not begin at zero, so the start is added: with a time base of 1/90000
    // and a start of 9000, 2 s becomes 189000.
    const int64_t target = start + std::llround(std::max(seconds, 0.0) / av_q2d(stream->time_base));

    // Seek to the key frame at or before the target, then decode forward to the exact frame.
    if (av_seek_frame(context, stream->index, target, AVSEEK_FLAG_BACKWARD) < 0) {
        av_seek_frame(context, stream->index, start, AVSEEK_FLAG_BACKWARD);
    }
    // Drops frames buffered for the old position and ends the draining state an earlier call may
    // have left, without which the decoder would accept no new packets.
    avcodec_flush_buffers(decoder_);
    av_frame_unref(shown_);
    bool haveShown = false;
    bool draining = false;

    for (;;) {
        if (!draining) {
            const int read = av_read_frame(context, packet_);
            if (read < 0) {
                draining = true;
                // A null packet starts draining, which brings out the frames the decoder was
                // holding back for reordering or threading.
                avcodec_send_packet(decoder_, nullptr);
            } else {
                if (packet_->stream_index == stream->index) {
                    avcodec_send_packet(decoder_, packet_);
                }
                av_packet_unref(packet_);
            }
        }
        int received = 0;
        // A packet can yield no frame or several, so the decoder is emptied before it is given the
        // next one.
        while ((received = avcodec_receive_frame(decoder_, frame_)) == 0) {
            int64_t pts = frame_->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) {
                pts = frame_->pts;
            }
            const bool pastTarget = pts != AV_NOPTS_VALUE && pts > target;
            // Only a frame beyond the target proves that the previous one was still on screen: for
            // target 1000 and frames at 960, 1000 and 1040, the arrival of 1040 returns 1000.
            if (pastTarget && haveShown) {
                av_frame_unref(frame_);
                return convert(shown_, box);
            }
            // av_frame_move_ref() overwrites its destination without releasing it, so the old
            // candidate has to go first.
            av_frame_unref(shown_);
            av_frame_move_ref(shown_, frame_);
            haveShown = true;
            // The very first frame already starts after the target, so nothing earlier can be
            // shown.
            if (pastTarget) {
                return convert(shown_, box);
            }
        }
        if (draining && received == AVERROR_EOF) {
            break;
        }
        // EAGAIN just asks for more input; any other code except the end of the stream is a
        // decoding error.
        if (received != AVERROR(EAGAIN) && received != AVERROR_EOF) {
            input_->fail(MediaInput::errorText(received));
        }
    }
    if (!haveShown) {
        input_->fail(QStringLiteral("no frame could be decoded"));
    }
    return convert(shown_, box);
}

// QImage calls this once its last copy lets go of the pixels, so an image can outlive the reader.
void FrameReader::releaseFrame(void* frame)
{
    auto* converted = static_cast<AVFrame*>(frame);
    av_frame_free(&converted);
}

QImage FrameReader::convert(const AVFrame* frame, const QSize& box)
{
    const int rotation = input_->rotation();
    double width = frame->width;
    const double height = frame->height;
    if (frame->sample_aspect_ratio.num > 0 && frame->sample_aspect_ratio.den > 0) {
        // Non-square pixels are evened out by width alone: 1440 wide at 4:3 becomes 1920.
        width *= av_q2d(frame->sample_aspect_ratio);
    }
    const bool sideways = rotation == 90 || rotation == 270;
    const double shownWidth = sideways ? height : width;
    const double shownHeight = sideways ? width : height;
    double scale = 1;
    if (!box.isEmpty()) {
        // The box applies to the turned picture, but scaling happens before turning. For 1920x1080
        // at 90 degrees in a 540x540 box, the scale is 540/1920, giving 540x304 here and 304x540
        // after the turn.
        scale = std::min({1.0, box.width() / shownWidth, box.height() / shownHeight});
    }
    const int outWidth = std::max(1, int(std::lround(width * scale)));
    const int outHeight = std::max(1, int(std::lround(height * scale)));

    const auto format = static_cast<AVPixelFormat>(frame->format);
    // Returns the same context while sizes and formats stay the same, and otherwise replaces it,
    // so the old pointer must not be kept.
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, format, outWidth, outHeight,
                                   AV_PIX_FMT_RGB32, SWS_AREA, nullptr, nullptr, nullptr);
    if (!scaler_) {
        input_->fail(QStringLiteral("cannot convert frames of this pixel format"));
    }
    const int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    // The output is always full range; 0 and the two 1 << 16 values leave brightness, contrast and
    // saturation unchanged.
    sws_setColorspaceDetails(scaler_, sws_getCoefficients(frame->colorspace), fullRange,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);

    // libswscale's vector converters write whole blocks of 16 pixels, past the end of a narrow row and
    // so past the end of an image of exactly the output size. The frame's rows are 64-byte aligned with
    // padding after the last one; the image then uses those rows as they are.
    AVFrame* converted = av_frame_alloc();
    if (converted) {
        converted->format = AV_PIX_FMT_RGB32;
        converted->width = outWidth;
        converted->height = outHeight;
    }
    if (!converted || av_frame_get_buffer(converted, 64) < 0) {
        av_frame_free(&converted);
        input_->fail(QStringLiteral("out of memory"));
    }
    sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, converted->data, converted->linesize);
    // AV_PIX_FMT_RGB32 is 0xAARRGGBB in native byte order, which is QImage's ARGB32 layout; video
    // frames are opaque, so the premultiplied form holds the same bytes.
    QImage image(converted->data[0], outWidth, outHeight, converted->linesize[0],
                 QImage::Format_ARGB32_Premultiplied, &FrameReader::releaseFrame, converted);
    if (image.isNull()) {
        av_frame_free(&converted);
        input_->fail(QStringLiteral("out of memory"));
    }
    if (rotation != 0) {
        // The turned image has pixels of its own, so assigning it releases the converted frame.
        image = image.transformed(QTransform().rotate(rotation));
    }
    return image;
}
