#pragma once

#include "MediaAsset.h"

#include <QSize>
#include <QString>
#include <functional>

class MediaInterrupt;

extern "C" {
#include <libavutil/rational.h>
}

// One preview clip, run on a worker thread: only the composition's window is decoded, frames are picked
// at the preview rate, scaled by the larger ratio, centre-cropped, turned upright and encoded by libx265.
class PreviewClipJob {
public:
    struct Settings {
        MediaAsset composition; // the window of the file
        QString outputPath;
        QSize size;
        AVRational frameRate{0, 1};
        bool isLarge = false;
        // Stops the clip between frames; none: runs to its end.
        const MediaInterrupt* interrupt = nullptr;
    };

    // Called with the fraction of the window written.
    using Progress = std::function<void(double fraction)>;

    // Throws PreviewEncoderError (also when interrupted), MediaError or MediaEncodeError.
    static void run(const Settings& settings, const Progress& progress);
};
