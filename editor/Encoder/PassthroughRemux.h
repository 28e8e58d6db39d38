#pragma once

#include "FrameCounts.h"
#include "MediaAsset.h"

#include <functional>

class MediaInterrupt;

// Copies a movie's compressed video packets unchanged into a new QuickTime movie, with its sound as PCM
// when asked, on a worker thread.
class PassthroughRemux {
public:
    struct Settings {
        MediaAsset asset;
        QString outputPath;
        bool includeAudio = false;
        qint64 expectedFrameCount = 0;
        qint64 frameCount = 0; // packets the track lists; 0 when unknown
    };

    using Progress = std::function<void(double fraction)>;

    // Throws EncoderError 10 to 13. Nothing is left at the output on failure.
    static FrameCounts run(const Settings& settings, const Progress& progress,
                           const MediaInterrupt* interrupt);

    // The status numbers of the platform's readers and writers that the error texts use.
    static const int completedStatus = 2;
    static const int failedStatus = 3;
    static const int cancelledStatus = 4;
};
