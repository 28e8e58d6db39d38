#include "AIReviewSubmissionSnapshot.h"

#include "VideoQualityAnalyzer.h"

#include <cmath>
#include <limits>

qint64 AIReviewSubmissionSnapshot::effectiveBitrate() const
{
    if (fileSize > 0 && duration > 0) {
        const double bits = std::trunc(double(fileSize) * 8.0 / duration);
        // A tiny duration against a huge file saturates rather than overflowing.
        return bits >= 9.2e18 ? std::numeric_limits<qint64>::max() : qint64(bits);
    }
    return bitrate;
}

double AIReviewSubmissionSnapshot::bitsPerPixelSecond() const
{
    return VideoQualityAnalyzer::bitsPerPixel(effectiveBitrate(), width, height);
}
