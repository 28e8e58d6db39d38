#include "GeometryExtensions.h"

#include <QHashFunctions>
#include <cmath>
#include <limits>

namespace GeometryExtensions {

namespace {

double roundedComponent(double value, RoundingRule rule)
{
    switch (rule) {
    case RoundingRule::toNearestOrAwayFromZero:
        return std::round(value);
    case RoundingRule::toNearestOrEven:
        return std::nearbyint(value);
    case RoundingRule::up:
        return std::ceil(value);
    case RoundingRule::down:
        return std::floor(value);
    case RoundingRule::towardZero:
        return std::trunc(value);
    case RoundingRule::awayFromZero:
        return value < 0 ? std::floor(value) : std::ceil(value);
    }
    return value;
}

} // namespace

std::optional<QPointF> fromArray(const QList<double>& values)
{
    if (values.size() < 2) {
        return std::nullopt;
    }
    return QPointF(values[0], values[1]);
}

QPointF fromFloats(float x, float y)
{
    return {double(x), double(y)};
}

std::pair<float, float> floatPair(QPointF value)
{
    return {float(value.x()), float(value.y())};
}

QString description(QPointF value)
{
    return QString::asprintf("(%.2f, %.2f)", value.x(), value.y());
}

QPointF rounded(QPointF value, RoundingRule rule)
{
    return {roundedComponent(value.x(), rule), roundedComponent(value.y(), rule)};
}

bool isPositive(QPointF value)
{
    return value.x() > 0 && value.y() > 0;
}

QPointF divided(QPointF value, QPointF divisor)
{
    return {value.x() / divisor.x(), value.y() / divisor.y()};
}

QPointF minimum(QPointF a, QPointF b)
{
    return {a.x() < b.x() ? a.x() : b.x(), a.y() < b.y() ? a.y() : b.y()};
}

QPointF midpoint(QPointF a, QPointF b)
{
    return (a + b) * 0.5;
}

double length(QPointF value)
{
    return std::sqrt(value.x() * value.x() + value.y() * value.y());
}

double distance(QPointF from, QPointF to)
{
    return length(to - from);
}

double interpolate(double fraction, double from, double via, double to)
{
    const double rest = 1 - fraction;
    return rest * rest * from + 2 * rest * fraction * via + fraction * fraction * to;
}

QPointF quadraticBezier(double t, QPointF p0, QPointF p1, QPointF p2)
{
    return {interpolate(t, p0.x(), p1.x(), p2.x()), interpolate(t, p0.y(), p1.y(), p2.y())};
}

QRectF boundingBox(const QList<QRectF>& rectangles)
{
    if (rectangles.isEmpty()) {
        return {};
    }
    constexpr double highest = std::numeric_limits<double>::max();
    QPointF low(highest, highest);
    QPointF high(-highest, -highest);
    for (const QRectF& rectangle : rectangles) {
        low = {std::min(low.x(), rectangle.x()), std::min(low.y(), rectangle.y())};
        high = {std::max(high.x(), rectangle.x() + rectangle.width()),
                std::max(high.y(), rectangle.y() + rectangle.height())};
    }
    return QRectF(low, high);
}

} // namespace GeometryExtensions

size_t qHash(const QSizeF& size, size_t seed) noexcept
{
    // Adding 0.0 turns −0 into +0, which has the other bit pattern.
    return qHashMulti(seed, size.width() + 0.0, size.height() + 0.0);
}
