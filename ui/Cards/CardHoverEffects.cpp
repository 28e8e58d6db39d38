#include "CardHoverEffects.h"

#include <QVector4D>
#include <algorithm>
#include <cmath>

namespace {

double limited(double value)
{
    // At most 1 first, then at least -1, as the comparisons fall for a value that is not a number.
    return std::max(std::min(value, 1.0), -1.0);
}

} // namespace

QPointF CardHoverEffects::normalizedHoverOffset() const
{
    if (!location || !(size.width() > 0) || !(size.height() > 0)) {
        return {};
    }
    return {limited(2 * (location->x() / size.width() - 0.5)),
            limited(2 * (location->y() / size.height() - 0.5))};
}

double CardHoverEffects::rotationXDegrees() const
{
    return isActive() ? -parallax->maxTiltDegrees * normalizedHoverOffset().y() : 0;
}

double CardHoverEffects::rotationYDegrees() const
{
    return isActive() ? parallax->maxTiltDegrees * normalizedHoverOffset().x() : 0;
}

double CardHoverEffects::liftScale() const
{
    if (!isHovered) {
        return 1;
    }
    return parallax ? parallax->liftScale : 1.05;
}

QColor CardHoverEffects::liftShadowColor() const
{
    return isActive() ? QColor::fromRgbF(0, 0, 0, float(parallax->shadowOpacity)) : QColor(Qt::transparent);
}

double CardHoverEffects::shadowRadius() const
{
    return isActive() ? parallax->shadowRadius : 0;
}

double CardHoverEffects::shadowYOffset() const
{
    return isActive() ? parallax->shadowYOffset : 0;
}

QPointF CardHoverEffects::foregroundOffset() const
{
    return isActive() ? normalizedHoverOffset() * parallax->foregroundDepth : QPointF();
}

QPointF CardHoverEffects::specularCentre() const
{
    const QPointF offset = normalizedHoverOffset();
    return {(offset.x() + 1) * 0.5, (offset.y() + 1) * 0.5};
}

double CardHoverEffects::specularRadius() const
{
    return 0.6 * std::max(size.width(), size.height());
}

QMatrix4x4 CardHoverEffects::transform(const QSizeF& size, double rotationXDegrees, double rotationYDegrees,
                                       double perspective, double scale)
{
    const float cx = float(size.width() / 2);
    const float cy = float(size.height() / 2);
    const double extent = std::max(size.width(), size.height());
    QMatrix4x4 projection;
    projection(3, 2) = extent > 0 ? float(-perspective / extent) : 0.0f;
    const auto about = [&](const QMatrix4x4& inner) {
        QMatrix4x4 m;
        m.translate(cx, cy);
        m *= inner;
        m.translate(-cx, -cy);
        return m;
    };
    QMatrix4x4 rotationX;
    rotationX.rotate(float(rotationXDegrees), 1, 0, 0);
    QMatrix4x4 rotationY;
    rotationY.rotate(float(rotationYDegrees), 0, 1, 0);
    QMatrix4x4 lift;
    lift.scale(float(scale), float(scale));
    QMatrix4x4 result = about(lift) * about(projection * rotationY) * about(projection * rotationX);
    // Flat on the screen, as the scene graph draws: the depth a point ends at is dropped (its perspective
    // is in w already).
    result.setRow(2, QVector4D(0, 0, 0, 0));
    return result;
}
