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
// its container; only its first frame is decoded, to know that its video can be read.
struct SourceProbe {
    qint64 fileSize = 0;      // bytes; 0 for a composition
    double duration = 0;      // seconds of the asset: the range's length for a composition
    QSize storedSize;         // the video's stored size
    AVRational pixelAspect{1, 1}; // width of a stored pixel over its height
    int rotation = 0;             // clockwise degrees applied for display: 0, 90, 180 or 270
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

    // Throws FileError when the file's attributes cannot be read, MediaError when it is no movie with
    // video, and EncoderError when its video cannot be shown as it states: turned by other than quarter
    // turns or mirrored (7), in a pixel format that cannot be converted (8), without a frame that
    // decodes (9), or cut short before the end of the samples its index lists (14).
    static SourceProbe read(const MediaAsset& asset, const MediaInterrupt* interrupt = nullptr);

    // Whether a failure to open a movie means that it has no video at all.
    static bool isMissingVideo(const MediaError& error);

    // The stored size in square pixels: the width scaled by the pixel aspect ratio.
    QSize squareSize() const;
    // The displayed size: the square-pixel size turned by the rotation.
    QSize displaySize() const;
};
