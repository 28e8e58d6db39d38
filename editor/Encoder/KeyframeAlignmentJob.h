#pragma once

#include "MediaAsset.h"

#include <QString>
#include <optional>

class MediaInterrupt;

// Keyframes at a movie's ends. A movie whose first or last frame is not a keyframe is written once
// more, whole, with keyframes forced on both ends; a trim cut there then starts and ends cleanly.
class KeyframeAlignmentJob {
public:
    // The window after a tested time in which the first stored frame is judged.
    static constexpr double testWindow = 0.1;
    // Quality of the copy: x264's for 8-bit sources, x265's Main10 for deeper ones.
    static constexpr int h264Quality = 14;
    static constexpr int hevcQuality = 16;

    KeyframeAlignmentJob() = delete;

    // Whether the first frame stored in [seconds, seconds + 0.1 s) of the asset (seconds of the asset:
    // a composition's are counted from its start) is not a keyframe; none when no frame is there. At
    // the asset's end the window starts 0.1 s earlier. Throws MediaError when the movie cannot be read,
    // also when it has no video (SourceProbe::isMissingVideo tells).
    static std::optional<bool> needsAlignment(const MediaAsset& asset, double seconds);

    // Writes the asset to `outputPath` upright (the rotation applied to the frames), every frame at
    // its own time, keyframes on the first and the last, the sound alongside. Runs at idle priority on
    // the calling thread. Throws MediaError (unreadable source, interrupted) or MediaEncodeError
    // (encoding, writing); nothing is left at the output on failure.
    static void run(const MediaAsset& asset, const QString& outputPath, const MediaInterrupt* interrupt);
};
