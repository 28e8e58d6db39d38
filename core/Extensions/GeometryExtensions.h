#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <utility>

// Arithmetic on two-component values. The operations are written for points; a size goes through
// `toPoint`/`toSize` (Qt's own operators already add, subtract and scale both).
namespace GeometryExtensions {

enum class RoundingRule { toNearestOrAwayFromZero, toNearestOrEven, up, down, towardZero, awayFromZero };

// The first two numbers; nothing when there are fewer than two.
std::optional<QPointF> fromArray(const QList<double>& values);
QPointF fromFloats(float x, float y);
std::pair<float, float> floatPair(QPointF value);
// "(1.50, -2.00)".
QString description(QPointF value);
QPointF rounded(QPointF value, RoundingRule rule);
// Both components strictly above 0.
bool isPositive(QPointF value);

QPointF divided(QPointF value, QPointF divisor);
// Component-wise; where the first is not smaller (equal, or NaN involved) the second is taken.
QPointF minimum(QPointF a, QPointF b);
QPointF midpoint(QPointF a, QPointF b);
double length(QPointF value);
double distance(QPointF from, QPointF to);
// The quadratic Bézier through p0, p1, p2 at t, per component.
QPointF quadraticBezier(double t, QPointF p0, QPointF p1, QPointF p2);
double interpolate(double fraction, double from, double via, double to);

inline QPointF toPoint(QSizeF size)
{
    return {size.width(), size.height()};
}
inline QSizeF toSize(QPointF point)
{
    return {point.x(), point.y()};
}

// Whether `point` lies in `rect` with its minimum edges inside and its maximum edges outside, the way
// pointer tests count (QRectF::contains takes both edges); an empty rectangle holds no point.
inline bool containsHalfOpen(const QRectF& rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

// The smallest rectangle holding all; the zero rectangle for none.
QRectF boundingBox(const QList<QRectF>& rectangles);

} // namespace GeometryExtensions

// Equal sizes hash alike: −0 and 0 count as the same width or height.
size_t qHash(const QSizeF& size, size_t seed = 0) noexcept;
