/*
 * Pulls decoded audio frames through a resampler and cuts the result to an optional time range.
 * The constructor opens the input and decoder, settles the output format and seeks near the range
 * start; next() then runs decodeMore() and convert() in turn until a block holds samples. The
 * range is kept in output frames: skip_ counts down what precedes the start, while limit_ and
 * delivered_ decide where to stop.
 */
#include "AudioSampleReader.h"

#include "MediaInput.h"
#include "StreamDecoder.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

AudioSampleReader::AudioSampleReader(const QString& path, const Format& format,
                                     const std::optional<MediaTimeRange>& range,
                                     const MediaInterrupt* interrupt)
    : input_(std::make_unique<MediaInput>(path, interrupt)), range_(range)
{
    AVFormatContext* context = input_->context();
    streamIndex_ = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (streamIndex_ < 0) {
        input_->fail(QStringLiteral("no audio stream"));
    }
    const AVStream* audio = context->streams[streamIndex_];
    decoder_ = std::make_unique<StreamDecoder>(*input_, streamIndex_);
    frame_ = av_frame_alloc();
    if (!frame_) {
        input_->fail(QStringLiteral("out of memory"));
    }
    const AVCodecContext* decoder = decoder_->context();
    sampleRate_ = format.sampleRate > 0 ? format.sampleRate : decoder->sample_rate;
    channels_ = format.channels > 0 ? format.channels : decoder->ch_layout.nb_channels;
    if (sampleRate_ <= 0 || channels_ <= 0) {
        input_->fail(QStringLiteral("the audio stream states no rate or channels"));
    }

    AVChannelLayout outputLayout{};
    av_channel_layout_default(&outputLayout, channels_);
    AVChannelLayout inputLayout{};
    // An unspecified order gives a channel count but no speaker positions, so the default layout
    // for that count stands in as the resampler's input.
    if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&inputLayout, decoder->ch_layout.nb_channels);
    } else {
        av_channel_layout_copy(&inputLayout, &decoder->ch_layout);
    }
    const int made = swr_alloc_set_opts2(&resampler_, &outputLayout, AV_SAMPLE_FMT_S16, sampleRate_,
                                         &inputLayout, decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    av_channel_layout_uninit(&outputLayout);
    if (made < 0 || swr_init(resampler_) < 0) {
        input_->fail(QStringLiteral("cannot convert this audio"));
    }
    if (range_) {
        // Counted in output frames, so it needs sampleRate_ settled first: 1.5 s at 48000 Hz gives
        // 72000.
        limit_ = std::llround(range_->duration * sampleRate_);
        if (range_->start > 0) {
            const int64_t target =
                av_rescale_q(std::llround(range_->start * AV_TIME_BASE), AV_TIME_BASE_Q, audio->time_base);
            // Lands at or before the target, so decoding may begin early. The result can be
            // ignored because decodeMore() works out the skip from the first frame that really
            // arrives.
            av_seek_frame(context, streamIndex_, target, AVSEEK_FLAG_BACKWARD);
        }
    }
}

AudioSampleReader::~AudioSampleReader()
{
    swr_free(&resampler_);
    av_frame_free(&frame_);
}

const AVStream* AudioSampleReader::stream() const
{
    return input_->context()->streams[streamIndex_];
}

bool AudioSampleReader::next(std::vector<int16_t>& samples)
{
    samples.clear();
    // One decoded frame may yield nothing, when the resampler holds it back or it lies wholly
    // before the range, so keep going until something comes out.
    while (samples.empty()) {
        if (limit_ >= 0 && delivered_ >= limit_) {
            return false;
        }
        if (flushed_) {
            return false;
        }
        if (!decodeMore()) {
            // The resampler's tail.
            convert(nullptr, samples);
            // Set even if the tail was empty; the next pass then ends the loop instead of flushing
            // again.
            flushed_ = true;
        } else {
            convert(frame_, samples);
        }
    }
    return true;
}

bool AudioSampleReader::decodeMore()
{
    if (!decoder_->receive(frame_)) {
        return false;
    }
    if (!positioned_) {
        // The samples before the range start are dropped after conversion, counted at the output rate.
        positioned_ = true;
        // Done for the first frame only. With a start of 2.0 s, a first frame at 1.98 s and 48000
        // Hz, 960 output frames are skipped; a frame at or after the start skips none.
        if (range_ && frame_->pts != AV_NOPTS_VALUE) {
            const double first = frame_->pts * av_q2d(stream()->time_base);
            skip_ = std::max<int64_t>(0, std::llround((range_->start - first) * sampleRate_));
        }
    }
    return true;
}

void AudioSampleReader::convert(const AVFrame* frame, std::vector<int16_t>& samples)
{
    const int inputFrames = frame ? frame->nb_samples : 0;
    // An upper bound that includes samples the resampler still buffers; the vector is cut to the
    // real count below.
    const int capacity = swr_get_out_samples(resampler_, inputFrames);
    if (capacity <= 0) {
        return;
    }
    samples.resize(size_t(capacity) * channels_);
    uint8_t* output = reinterpret_cast<uint8_t*>(samples.data());
    const int converted =
        swr_convert(resampler_, &output, capacity,
                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inputFrames);
    if (converted < 0) {
        input_->fail(QStringLiteral("cannot convert this audio"));
    }
    int64_t begin = 0;
    int64_t count = converted;
    // The skip can span blocks: with 1500 to drop and blocks of 1024, the first is dropped whole,
    // leaving 476, and the second keeps 548.
    if (skip_ > 0) {
        begin = std::min<int64_t>(skip_, count);
        skip_ -= begin;
        count -= begin;
    }
    if (limit_ >= 0) {
        count = std::min(count, limit_ - delivered_);
    }
    count = std::max<int64_t>(count, 0);
    if (begin > 0) {
        std::move(samples.begin() + begin * channels_, samples.begin() + (begin + count) * channels_,
                  samples.begin());
    }
    samples.resize(size_t(count) * channels_);
    delivered_ += count;
}
