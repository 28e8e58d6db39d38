#pragma once

#include <QSize>
#include <QString>

// The output of an encode worked out from the source: sizes, rates, key-frame spacing and the number of
// frames to expect.
struct OutputPlan {
    QSize displaySize; // the source as shown
    QSize evenSize;    // displaySize rounded down to even numbers
    double baseLayerFrameRate = 0;
    double frameRate = 0; // twice the base layer
    qint64 gopSize = 30;  // largest distance between key frames, in frames
    qint64 expectedFrameCount = 0;

    // The most the encoder's highest level (HEVC 5.1, the highest its samples are marked with) takes:
    // luma samples in a frame, on one side of it (the root of eight frames' worth) and in a second.
    static constexpr qint64 maxLumaPictureSize = 8'912'896;
    static constexpr qint64 maxLumaSide = 8444;
    static constexpr double maxLumaSampleRate = 534'773'760;
    // HEVC's levels hold every picture for at least 1/300 s, whatever its size.
    static constexpr double maxFrameRate = 300;

    // The longest video planned: the longest whose size estimate can still pass the larger size limit
    // of a published video (800,000,000 bytes, a passthrough at full quality), at the lowest target
    // rate the quality model gives (1,000,000 bit/s) scaled by the smallest codec factor (0.6):
    // 800,000,000 × 8 ÷ 600,000 ≈ 10,667 s, nearly three hours. No wallpaper needs more, and past it an
    // encode runs for days.
    static constexpr double maxDuration = 800'000'000 * 8.0 / (1'000'000 * 0.6);
    // Its frames at the level's fastest rate.
    static constexpr qint64 maxFrameCount = qint64(maxDuration * maxFrameRate);

    static OutputPlan make(float nominalFrameRate, double duration, const QSize& displaySize);

    // Frames between forced key frames: four seconds of output.
    qint64 forcedKeyFrameInterval() const { return qint64(frameRate * 4.0); }
    // Whether an encode can follow the plan: at least one frame per second and a finite duration.
    bool isEncodable(double duration) const;
    // Whether the output keeps within that level; a larger one would take gigabytes of memory to encode.
    bool fitsLevel() const;
    // Whether the duration and the frames, those expected and those the container lists, keep within
    // the longest video planned.
    bool fitsLength(double duration, qint64 listedFrames) const;
};
