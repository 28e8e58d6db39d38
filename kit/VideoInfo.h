#pragma once

#include <QJsonObject>
#include <QtGlobal>

// The technical facts of one encoded video file.
struct VideoInfo {
    qint64 width = 0;    // pixels
    qint64 height = 0;   // pixels
    double duration = 0; // seconds
    qint64 fileSize = 0; // bytes
    qint64 bitrate = 0;  // bits per second

    // A duration that is not a number equals nothing, not even itself.
    bool operator==(const VideoInfo& other) const = default;

    QJsonObject toJson() const;
    // Strict: every key must be there with a value of its type; throws DecodingError otherwise.
    static VideoInfo fromJson(const QJsonObject& json);
};
