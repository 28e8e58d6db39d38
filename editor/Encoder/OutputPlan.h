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

    static OutputPlan make(float nominalFrameRate, double duration, const QSize& displaySize);

    // Frames between forced key frames: four seconds of output.
    qint64 forcedKeyFrameInterval() const { return qint64(frameRate * 4.0); }
    // Whether an encode can follow the plan: at least one frame per second and a finite duration.
    bool isEncodable(double duration) const;
    // Whether the output keeps within that level; a larger one would take gigabytes of memory to encode.
    bool fitsLevel() const;
};
