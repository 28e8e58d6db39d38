#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class MediaInput;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Decodes single frames of a movie's video as images, the way they are displayed: pixel aspect and
// rotation applied. One reader serves one thread at a time.
class FrameReader {
public:
    // Throws MediaError when the file cannot be opened or its video cannot be decoded.
    explicit FrameReader(const QString& path);
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Length of the movie in seconds; 0 when the file does not say.
    double duration() const;

    // The frame on screen at `seconds`: the last frame that starts at or before it (the first frame
    // for earlier times, the last one for times past the end). The image is ARGB32 premultiplied,
    // scaled down to fit inside `box` with its aspect kept; an empty box keeps the display size.
    // Throws MediaError when no frame can be decoded.
    QImage frameAt(double seconds, const QSize& box = {});

private:
    QImage convert(const AVFrame* frame, const QSize& box);
    // The clean-up of an image over the rows of a converted frame.
    static void releaseFrame(void* frame);

    std::unique_ptr<MediaInput> input_;
    AVCodecContext* decoder_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* shown_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
};
