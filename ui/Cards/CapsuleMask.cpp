#include "CapsuleMask.h"

#include <algorithm>
#include <cmath>

bool CapsuleMask::contains(const QPointF& point) const
{
    const qreal radius = std::min(width_, height_) / 2;
    if (radius <= 0) {
        return false;
    }
    // The nearest point of the capsule's spine, a segment between the centres of its two round ends.
    const bool upright = height_ >= width_;
    const qreal along = upright ? point.y() : point.x();
    const qreal length = upright ? height_ : width_;
    const qreal nearest = std::clamp(along, radius, length - radius);
    const QPointF spine = upright ? QPointF(width_ / 2, nearest) : QPointF(nearest, height_ / 2);
    return std::hypot(point.x() - spine.x(), point.y() - spine.y()) <= radius;
}
