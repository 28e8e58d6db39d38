#include "OutputPlan.h"

#include <cmath>

OutputPlan OutputPlan::make(float nominalFrameRate, double duration, const QSize& displaySize)
{
    OutputPlan plan;
    plan.displaySize = displaySize;
    plan.evenSize = QSize(displaySize.width() & ~1, displaySize.height() & ~1);
    const double base = std::round(double(nominalFrameRate) * 0.5);
    plan.baseLayerFrameRate = base;
    plan.frameRate = 2 * base;
    plan.gopSize = 4 * qint64(base) >= 31 ? 4 * qint64(base) : 30;
    const double expected = duration * plan.frameRate;
    plan.expectedFrameCount = std::isfinite(expected) && expected > 0 ? qint64(expected) : 0;
    return plan;
}

bool OutputPlan::isEncodable(double duration) const
{
    return frameRate >= 1 && std::isfinite(duration) && duration > 0;
}

bool OutputPlan::fitsLevel() const
{
    const qint64 width = evenSize.width();
    const qint64 height = evenSize.height();
    return width <= maxLumaSide && height <= maxLumaSide && width * height <= maxLumaPictureSize &&
           double(width * height) * frameRate <= maxLumaSampleRate && frameRate <= maxFrameRate;
}

bool OutputPlan::fitsLength(double duration, qint64 listedFrames) const
{
    return duration <= maxDuration && expectedFrameCount <= maxFrameCount && listedFrames <= maxFrameCount;
}
