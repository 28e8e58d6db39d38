#pragma once

#include "MediaTimeRange.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class MediaInput;
class MediaInterrupt;
class StreamDecoder;
struct AVFrame;
struct AVStream;
struct SwrContext;

// Decodes a movie's first audio stream to interleaved signed 16-bit samples, at the stream's own rate
// and channels or converted to the ones asked for. With a range, only its samples come out, the first
// of them at time zero.
class AudioSampleReader {
public:
    struct Format {
        int sampleRate = 0; // 0: the stream's own
        int channels = 0;   // 0: the stream's own
    };

    // Throws MediaError when the file cannot be opened, has no audio or cannot be decoded.
    AudioSampleReader(const QString& path, const Format& format, const std::optional<MediaTimeRange>& range,
                      const MediaInterrupt* interrupt = nullptr);
    ~AudioSampleReader();
    AudioSampleReader(const AudioSampleReader&) = delete;
    AudioSampleReader& operator=(const AudioSampleReader&) = delete;

    const AVStream* stream() const;
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

    // The next block of samples (frames × channels values); false at the end. Throws MediaError.
    bool next(std::vector<int16_t>& samples);
    // The number of sample frames delivered so far.
    int64_t delivered() const { return delivered_; }

private:
    bool decodeMore();
    void convert(const AVFrame* frame, std::vector<int16_t>& samples);

    std::unique_ptr<MediaInput> input_;
    int streamIndex_ = -1;
    std::unique_ptr<StreamDecoder> decoder_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::optional<MediaTimeRange> range_;
    int64_t skip_ = 0;   // output frames still to drop before the range starts
    int64_t limit_ = -1; // output frames the range holds; -1: no limit
    int64_t delivered_ = 0;
    bool positioned_ = false;
    AVFrame* frame_ = nullptr;
    SwrContext* resampler_ = nullptr;
    bool flushed_ = false;
};
