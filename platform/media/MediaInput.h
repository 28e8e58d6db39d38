#pragma once

#include <QString>

class MediaInterrupt;
struct AVFormatContext;
struct AVStream;

// An opened media file: the demuxer of MediaInfo and FrameReader. Only the local file at `path` is
// read: the path is never taken as a URL or protocol, and only a movie container is opened, so a
// playlist or a concatenation list (whatever its name) never makes another file be read.
class MediaInput {
public:
    // The demuxers that may open a file, as FFmpeg names them: the QuickTime/MP4 family,
    // Matroska/WebM, AVI and MPEG-TS. The players use the same list.
    static constexpr const char* movieFormats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts";

    // Throws MediaError when the file cannot be opened, is no movie or holds no video stream (a cover
    // picture is none). With
    // `interrupt`, FFmpeg asks it from the first read on, the opening and the stream analysis included;
    // an interrupted opening fails as "interrupted". The interrupt must outlive the input.
    explicit MediaInput(const QString& path, const MediaInterrupt* interrupt = nullptr);
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    QString path() const { return path_; }
    AVFormatContext* context() const { return context_; }
    AVStream* videoStream() const;
    // The interrupt given at construction; null when there is none.
    const MediaInterrupt* interrupt() const { return interrupt_; }
    // Clockwise degrees (0, 90, 180 or 270) by which frames are turned for display.
    int rotation() const;

    // Throws a MediaError for this file.
    [[noreturn]] void fail(const QString& reason) const;
    // FFmpeg's text for an error code.
    static QString errorText(int code);

private:
    bool isInterrupted() const;
    bool isAttachedPicture(int stream) const;

    QString path_;
    const MediaInterrupt* interrupt_;
    AVFormatContext* context_ = nullptr;
    int videoStreamIndex_ = -1;
};
