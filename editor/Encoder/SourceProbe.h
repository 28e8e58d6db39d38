#pragma once

#include "MediaAsset.h"

#include <QByteArray>
#include <QSize>
#include <QString>

extern "C" {
#include <libavutil/rational.h>
}

class MediaError;
class MediaInterrupt;

// The facts of a source movie that analysis, the output plan and the jobs read, taken in one pass over
// its container (nothing is decoded).
struct SourceProbe {
    qint64 fileSize = 0;      // bytes; 0 for a composition
    double duration = 0;      // seconds of the asset: the range's length for a composition
    QSize storedSize;         // the video's stored size
    int rotation = 0;         // clockwise degrees applied for display
    QByteArray displayMatrix; // the track's matrix as stored, empty when none
    float nominalFrameRate = 0;
    AVRational averageFrameRate{0, 1};
    AVRational timeBase{1, 1};
    bool codecKnown = false;     // the codec is one FFmpeg names
    QString codecType;           // the sample entry's four-character code, e.g. "hvc1", or the codec's name
    float estimatedDataRate = 0; // bits per second of the video track; 0 when unknown
    QByteArray configurationRecord; // the HEVC decoder configuration record, when there is one
    qint64 frameCount = 0;          // frames the container lists for the whole track; 0 when unknown
    bool hasAudioTrack = false;

    // Throws FileError when the file's attributes cannot be read and MediaError when it is no
    // movie with video.
    static SourceProbe read(const MediaAsset& asset, const MediaInterrupt* interrupt = nullptr);

    // Whether a failure to open a movie means that it has no video at all.
    static bool isMissingVideo(const MediaError& error);

    // The displayed size: the stored size turned by the rotation.
    QSize displaySize() const;
};
