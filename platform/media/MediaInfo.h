#pragma once

#include <QJsonObject>
#include <QString>

// The facts of a movie file's video (and whether it has sound), as its container and codec state them.
struct MediaInfo {
    double duration = 0; // seconds
    int width = 0;       // stored frame size in pixels, before rotation
    int height = 0;
    QString codec;        // e.g. "hevc", "h264"
    QString profile;      // e.g. "Main 10"; empty when the codec names none
    int bitDepth = 0;     // bits per colour component
    QString pixelFormat;  // e.g. "yuv420p10le"
    double frameRate = 0; // frames per second
    qint64 bitRate = 0;   // bits per second of the video stream, else of the whole file
    int rotation = 0;     // clockwise degrees applied for display: 0, 90, 180 or 270
    bool hasAudio = false;

    // Throws MediaError when the file cannot be read or has no video stream.
    static MediaInfo probe(const QString& path);

    QJsonObject toJson() const;
};
