#include "VideoFrameDecoder.h"

#include "MediaInput.h"
#include "StreamDecoder.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

VideoFrameDecoder::VideoFrameDecoder(const QString& path, const Output& output,
                                     const std::optional<MediaTimeRange>& range,
                                     const MediaInterrupt* interrupt)
    : input_(std::make_unique<MediaInput>(path, interrupt)), output_(output), range_(range)
{
    AVStream* stream = input_->videoStream();
    decoder_ = std::make_unique<StreamDecoder>(*input_, stream->index);
    decoded_ = av_frame_alloc();
    converted_ = av_frame_alloc();
    if (!decoded_ || !converted_) {
        av_frame_free(&decoded_);
        av_frame_free(&converted_);
        input_->fail(QStringLiteral("out of memory"));
    }
    if (output_.source.isEmpty()) {
        output_.source = QRect(0, 0, stream->codecpar->width, stream->codecpar->height);
    }
    const AVRational timeBase = stream->time_base;
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const AVRational rate = av_guess_frame_rate(input_->context(), stream, nullptr);
    fallbackDuration_ = rate.num > 0 ? av_rescale_q(1, av_inv_q(rate), timeBase) : 1;
    shift_ = start;
    if (range_) {
        shift_ = start + std::llround(range_->start / av_q2d(timeBase));
        end_ = start + std::llround(range_->end() / av_q2d(timeBase));
        if (range_->start > 0) {
            av_seek_frame(input_->context(), stream->index, shift_, AVSEEK_FLAG_BACKWARD);
        }
    }
}

VideoFrameDecoder::~VideoFrameDecoder()
{
    sws_freeContext(scaler_);
    av_frame_free(&converted_);
    av_frame_free(&decoded_);
}

AVRational VideoFrameDecoder::timeBase() const
{
    return input_->videoStream()->time_base;
}

const AVFrame* VideoFrameDecoder::next()
{
    while (!finished_ && decoder_->receive(decoded_)) {
        int64_t pts = decoded_->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) {
            pts = decoded_->pts;
        }
        // A frame before the range was only decoded to reach the range's first frame.
        if (range_ && pts != AV_NOPTS_VALUE && pts < shift_) {
            continue;
        }
        if (range_ && pts != AV_NOPTS_VALUE && pts >= end_) {
            break;
        }
        decoded_->pts = pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : pts - shift_;
        return convert();
    }
    finished_ = true;
    return nullptr;
}

const AVFrame* VideoFrameDecoder::convert()
{
    const auto format = static_cast<AVPixelFormat>(decoded_->format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (!descriptor) {
        input_->fail(QStringLiteral("unknown pixel format"));
    }
    const QRect source = output_.source;
    scaler_ =
        sws_getCachedContext(scaler_, source.width(), source.height(), format, output_.size.width(),
                             output_.size.height(), output_.format, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler_) {
        input_->fail(QStringLiteral("cannot convert frames of this pixel format"));
    }
    // Output is BT.709 in video range. A source in another stated matrix or in full range is converted;
    // one that states nothing is taken as BT.709 and copied as it is, on the scaler's fast path.
    const bool fullRange = decoded_->color_range == AVCOL_RANGE_JPEG;
    const bool otherMatrix =
        decoded_->colorspace != AVCOL_SPC_UNSPECIFIED && decoded_->colorspace != AVCOL_SPC_BT709;
    if (fullRange || otherMatrix) {
        sws_setColorspaceDetails(
            scaler_, sws_getCoefficients(otherMatrix ? decoded_->colorspace : SWS_CS_ITU709),
            fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    }
    // Each plane starts at the source rectangle's corner, in that plane's own subsampling.
    const uint8_t* planes[4] = {};
    for (int plane = 0; plane < 4 && decoded_->data[plane]; ++plane) {
        int step = 1;
        bool chroma = false;
        for (int c = 0; c < descriptor->nb_components; ++c) {
            if (descriptor->comp[c].plane == plane) {
                step = descriptor->comp[c].step;
                chroma = (c == 1 || c == 2) && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB);
                break;
            }
        }
        const int x = chroma ? source.x() >> descriptor->log2_chroma_w : source.x();
        const int y = chroma ? source.y() >> descriptor->log2_chroma_h : source.y();
        planes[plane] = decoded_->data[plane] + qint64(y) * decoded_->linesize[plane] + qint64(x) * step;
    }

    if (converted_->width != output_.size.width() || converted_->height != output_.size.height() ||
        !av_frame_is_writable(converted_)) {
        av_frame_unref(converted_);
        converted_->format = output_.format;
        converted_->width = output_.size.width();
        converted_->height = output_.size.height();
        if (av_frame_get_buffer(converted_, 0) < 0) {
            input_->fail(QStringLiteral("out of memory"));
        }
    }
    sws_scale(scaler_, planes, decoded_->linesize, 0, source.height(), converted_->data,
              converted_->linesize);
    converted_->pts = decoded_->pts;
    converted_->pkt_duration = decoded_->pkt_duration > 0 ? decoded_->pkt_duration : fallbackDuration_;
    converted_->pict_type = AV_PICTURE_TYPE_NONE;
    converted_->color_primaries = AVCOL_PRI_BT709;
    converted_->color_trc = AVCOL_TRC_BT709;
    converted_->colorspace = AVCOL_SPC_BT709;
    converted_->color_range = AVCOL_RANGE_MPEG;
    return converted_;
}

QRect VideoFrameDecoder::fillRect(const QSize& stored, const QSize& target, AVRational pixelAspect)
{
    if (stored.isEmpty() || target.isEmpty()) {
        return QRect(QPoint(0, 0), stored);
    }
    const double aspect = pixelAspect.num > 0 && pixelAspect.den > 0 ? av_q2d(pixelAspect) : 1.0;
    const double scale = std::max(double(target.width()) / (stored.width() * aspect),
                                  double(target.height()) / stored.height());
    const int width = std::min(stored.width(), int(std::lround(target.width() / scale / aspect))) & ~1;
    const int height = std::min(stored.height(), int(std::lround(target.height() / scale))) & ~1;
    const int x = ((stored.width() - width) / 2) & ~1;
    const int y = ((stored.height() - height) / 2) & ~1;
    return QRect(x, y, std::max(width, 2), std::max(height, 2));
}
