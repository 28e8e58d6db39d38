#pragma once

#include <QString>

struct AVFormatContext;
struct AVStream;

// An opened media file: the demuxer of MediaInfo and FrameReader. Only the local file at `path` is
// read: the path is never taken as a URL or protocol, and nested inputs may only be files.
class MediaInput {
public:
    // Throws MediaError when the file cannot be opened or holds no video stream.
    explicit MediaInput(const QString& path);
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    QString path() const { return path_; }
    AVFormatContext* context() const { return context_; }
    AVStream* videoStream() const;
    // Clockwise degrees (0, 90, 180 or 270) by which frames are turned for display.
    int rotation() const;

    // Throws a MediaError for this file.
    [[noreturn]] void fail(const QString& reason) const;
    // FFmpeg's text for an error code.
    static QString errorText(int code);

private:
    QString path_;
    AVFormatContext* context_ = nullptr;
    int videoStreamIndex_ = -1;
};
