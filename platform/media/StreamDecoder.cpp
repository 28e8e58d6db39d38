#include "StreamDecoder.h"

#include "MediaInput.h"
#include "MediaInterrupt.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

StreamDecoder::StreamDecoder(MediaInput& input, int streamIndex, int threads)
    : input_(input), streamIndex_(streamIndex)
{
    AVFormatContext* context = input_.context();
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        context->streams[i]->discard = int(i) == streamIndex_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    const AVStream* stream = context->streams[streamIndex_];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        input_.fail(QStringLiteral("no decoder for %1").arg(avcodec_get_name(stream->codecpar->codec_id)));
    }
    decoder_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    if (!decoder_ || !packet_) {
        avcodec_free_context(&decoder_);
        av_packet_free(&packet_);
        input_.fail(QStringLiteral("out of memory"));
    }
    avcodec_parameters_to_context(decoder_, stream->codecpar);
    decoder_->pkt_timebase = stream->time_base;
    decoder_->thread_count = threads;
    const int opened = avcodec_open2(decoder_, codec, nullptr);
    if (opened < 0) {
        avcodec_free_context(&decoder_);
        av_packet_free(&packet_);
        input_.fail(MediaInput::errorText(opened));
    }
}

StreamDecoder::~StreamDecoder()
{
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
}

bool StreamDecoder::receive(AVFrame* frame)
{
    av_frame_unref(frame);
    for (;;) {
        const int received = avcodec_receive_frame(decoder_, frame);
        if (received == 0) {
            return true;
        }
        if (received == AVERROR_EOF || (draining_ && received == AVERROR(EAGAIN))) {
            return false;
        }
        if (received != AVERROR(EAGAIN)) {
            input_.fail(MediaInput::errorText(received));
        }
        if (input_.interrupt() && input_.interrupt()->isInterrupted()) {
            input_.fail(QStringLiteral("interrupted"));
        }
        const int read = av_read_frame(input_.context(), packet_);
        if (read == AVERROR_EXIT) {
            input_.fail(QStringLiteral("interrupted"));
        }
        if (read < 0) {
            draining_ = true;
            avcodec_send_packet(decoder_, nullptr);
            continue;
        }
        if (packet_->stream_index == streamIndex_) {
            const int sent = avcodec_send_packet(decoder_, packet_);
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(packet_);
                input_.fail(MediaInput::errorText(sent));
            }
        }
        av_packet_unref(packet_);
    }
}
