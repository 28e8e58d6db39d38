/*
 * Compares shelf entries with a tolerance, so that tiny layout shifts pass as no change; a
 * difference of exactly half a point already counts as one.
 */
#include "DiscoverShelfControlsSource.h"

#include <cmath>

bool DiscoverShelfControlsSource::isApproximatelyEqual(const QRectF& left, const QRectF& right)
{
    return std::abs(left.x() - right.x()) < 0.5 && std::abs(left.y() - right.y()) < 0.5 &&
           std::abs(left.width() - right.width()) < 0.5 && std::abs(left.height() - right.height()) < 0.5;
}

bool DiscoverShelfControlsSource::isApproximatelyEqual(const DiscoverShelfControlsSource& other) const
{
    return sectionID == other.sectionID && isApproximatelyEqual(frame, other.frame) &&
           showsLeft == other.showsLeft && showsRight == other.showsRight;
}
