#pragma once

#include "AudioSampleReader.h"
#include "MediaAsset.h"

#include <memory>
#include <vector>

class MediaInterrupt;
class MovieWriter;

// The sound of an encode: the asset's first audio track, cut to the asset's range, shifted to zero and
// converted to 48 kHz stereo 16-bit PCM, written beside the video on the writer's thread.
class AudioCopy {
public:
    // Whether an audio track carries audible sound: a peak above 0.001 in its first five seconds
    // (and first 100 buffers). Every failure answers true.
    static bool checkAudioHasContent(const MediaAsset& asset, const MediaInterrupt* interrupt = nullptr);
    // Whether a track is worth copying: enabled, not muted, and at least 1,000 bits per second (an unknown
    // rate passes).
    static bool passesCopyGate(bool enabled, float volume, float dataRate);

    // The copy of the asset's sound into a new PCM track of `writer`; none when the track does not pass
    // the gate or cannot be read (both logged).
    static std::unique_ptr<AudioCopy> start(MovieWriter& writer, const MediaAsset& asset,
                                            const MediaInterrupt* interrupt);
    ~AudioCopy();

    // Writes the sound up to `seconds` of the output.
    void writeUntil(double seconds);
    // Writes the rest and logs the summary.
    void finish();

private:
    AudioCopy(MovieWriter& writer, std::unique_ptr<AudioSampleReader> reader);
    void writeUntilSample(int64_t target);

    static const int sampleRate = 48000;
    static const int channels = 2;

    MovieWriter& writer_;
    int stream_ = -1;
    std::unique_ptr<AudioSampleReader> reader_;
    std::vector<int16_t> samples_;
    int64_t written_ = 0; // sample frames
    int64_t buffers_ = 0;
    bool ended_ = false;
};
