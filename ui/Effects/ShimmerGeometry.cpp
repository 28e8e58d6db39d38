/*
 * Gives the two ends of the shimmer's diagonal gradient line before and after its sweep; both
 * functions need the same arguments to describe one line.
 */
#include "ShimmerGeometry.h"

QPointF ShimmerGeometry::startPoint(bool initial, bool rightToLeft, double bandWidth)
{
    // Band width 0.3, left to right: the line moves from (-0.3, -0.3)–(0, 0) to (1, 1)–(1.3, 1.3).
    const double min = -bandWidth;
    const double max = 1 + bandWidth;
    if (rightToLeft) {
        return initial ? QPointF(max, min) : QPointF(0, 1);
    }
    return initial ? QPointF(min, min) : QPointF(1, 1);
}

QPointF ShimmerGeometry::endPoint(bool initial, bool rightToLeft, double bandWidth)
{
    const double min = -bandWidth;
    const double max = 1 + bandWidth;
    if (rightToLeft) {
        return initial ? QPointF(1, 0) : QPointF(min, max);
    }
    return initial ? QPointF(0, 0) : QPointF(max, max);
}
