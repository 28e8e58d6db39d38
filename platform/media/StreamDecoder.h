#pragma once

class MediaInput;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// The decoder of one stream of an opened input: reads that stream's packets and hands out its frames
// in order, draining the decoder at the end. The other streams are not read.
class StreamDecoder {
public:
    // Throws MediaError when the stream has no decoder that opens. Reads stop when the input's
    // interrupt is raised. `threads` 0 lets the decoder choose; one thread hands out the first frame
    // without first reading a frame for each of its threads.
    StreamDecoder(MediaInput& input, int streamIndex, int threads = 0);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    const AVCodecContext* context() const { return decoder_; }

    // The next frame into `frame`; false at the end. Throws MediaError on a decoding failure or when
    // the job is interrupted.
    bool receive(AVFrame* frame);

private:
    MediaInput& input_;
    int streamIndex_;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool draining_ = false;
};
