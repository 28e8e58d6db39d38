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

    static OutputPlan make(float nominalFrameRate, double duration, const QSize& displaySize);

    // Frames between forced key frames: four seconds of output.
    qint64 forcedKeyFrameInterval() const { return qint64(frameRate * 4.0); }
    // Whether an encode can follow the plan: at least one frame per second and a finite duration.
    bool isEncodable(double duration) const;
};
