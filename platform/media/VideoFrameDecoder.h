#pragma once

#include "MediaTimeRange.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

class MediaInput;
class MediaInterrupt;
class StreamDecoder;
struct AVFrame;
struct SwsContext;

// Decodes a movie's video frames in order, each converted to one pixel format and size, in the stored
// orientation (the display matrix is the caller's). Only the frames of `range` are decoded, with
// timestamps shifted so that the range starts at zero.
class VideoFrameDecoder {
public:
    struct Output {
        QSize size; // size of the delivered frames
        AVPixelFormat format = AV_PIX_FMT_YUV420P10LE;
        // The part of the stored frame that is scaled to `size`; empty: the whole frame.
        QRect source;
    };

    // Throws MediaError when the file cannot be opened or its video cannot be decoded.
    VideoFrameDecoder(const QString& path, const Output& output, const std::optional<MediaTimeRange>& range,
                      const MediaInterrupt* interrupt = nullptr);
    ~VideoFrameDecoder();
    VideoFrameDecoder(const VideoFrameDecoder&) = delete;
    VideoFrameDecoder& operator=(const VideoFrameDecoder&) = delete;

    AVRational timeBase() const;

    // The next frame (pts and pkt_duration in `timeBase()`), owned by the decoder until the next call;
    // null at the end. Throws MediaError on a decoding failure or when the job is interrupted.
    const AVFrame* next();

    // Source rectangle of `stored` whose shown aspect matches `target`, centred: what fills the target
    // when scaled by the larger ratio. A stored pixel is `pixelAspect` as wide as it is high. Even
    // offsets and sizes, for chroma-subsampled formats.
    static QRect fillRect(const QSize& stored, const QSize& target, AVRational pixelAspect = {1, 1});

private:
    const AVFrame* convert();

    std::unique_ptr<MediaInput> input_;
    std::unique_ptr<StreamDecoder> decoder_;
    Output output_;
    std::optional<MediaTimeRange> range_;
    int64_t shift_ = 0; // subtracted from every timestamp
    int64_t end_ = 0;   // first excluded timestamp, when a range is set
    int64_t fallbackDuration_ = 0;
    AVFrame* decoded_ = nullptr;
    AVFrame* converted_ = nullptr;
    SwsContext* scaler_ = nullptr;
    bool finished_ = false;
};
