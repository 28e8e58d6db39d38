#pragma once

#include "FrameCounts.h"
#include "HevcEncoder.h"
#include "MediaAsset.h"
#include "OutputPlan.h"
#include "SourceProbe.h"

#include <functional>

class MediaInterrupt;

// One re-encode, run on a worker thread: every frame of the asset is decoded, handed to the HEVC
// encoder with its forced key frames and temporal layer, and each packet is written as it comes,
// interleaved with the sound. Nothing but the encoder's own look-ahead is held in memory.
class ReencodeJob {
public:
    struct Settings {
        MediaAsset asset;
        QString outputPath;
        SourceProbe probe;
        OutputPlan plan;
        qint64 targetBitrate = 0;
        double quality = 100; // the percentage the target was worked out from, for the log
        HevcEncoder::Backend backend = HevcEncoder::Backend::automatic;
        bool includeAudio = false; // the asset has audible sound (the copy gate is applied here)
        int level = 0;             // HEVC level for the temporal-layer groups
        // The plan's colour names.
        QString colorPrimaries = QStringLiteral("rec709");
        QString transferFunction = QStringLiteral("rec709");
        QString colorMatrix = QStringLiteral("rec709");
    };

    // The frames done so far: those submitted, at every 30th, and those encoded, at each one received. The
    // encoder runs behind the reader, so the count can step back a little.
    using Progress = std::function<void(qint64 frames)>;

    // The encoder settings that a job with these settings uses.
    static HevcEncoder::Settings encoderSettings(const Settings& settings);
    // Maps the plan's colour names, each on its own and in any letter case, to the encoder's colour
    // description; a name it does not know is BT.709.
    static void applyColorProperties(const Settings& settings, HevcEncoder::Settings& encoder);

    // Throws EncoderError 20 (no session), 21 (frames missing) or 22 (the muxer failed), or the
    // platform's error when the source cannot be opened. Nothing is left at the output on failure.
    static FrameCounts run(const Settings& settings, const Progress& progress,
                           const MediaInterrupt* interrupt);
};
