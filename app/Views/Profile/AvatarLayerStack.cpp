/*
 * Reads a layer's opacity at a radius by interpolating between the two circles around it.
 */
#include "AvatarLayerStack.h"

#include <algorithm>

namespace {

// Radii closer than this draw the same pixels.
constexpr double sameRadius = 1e-3;

bool contains(const AvatarLayerStack::Layer& layer, double radius)
{
    return !layer.circles.isEmpty() && radius >= layer.circles.first().radius * layer.scale - sameRadius &&
           radius <= layer.circles.last().radius * layer.scale + sameRadius;
}

} // namespace

double AvatarLayerStack::alphaAt(const Layer& layer, double radius)
{
    if (!contains(layer, radius)) {
        return 0;
    }
    const QList<AvatarRingShapes::Circle>& circles = layer.circles;
    // The circles hold unscaled radii, so the scale is divided out: at scale 2, radius 30 is
    // looked up as 15.
    const double r = radius / layer.scale;
    const auto above =
        std::lower_bound(circles.cbegin(), circles.cend(), r,
                         [](const AvatarRingShapes::Circle& c, double value) { return c.radius < value; });
    // Within the tolerance just past either end there is no pair to mix, so the end circle's own
    // alpha holds.
    if (above == circles.cbegin() || above == circles.cend()) {
        return std::clamp(above == circles.cend() ? circles.last().alpha : above->alpha, 0.0, 1.0);
    }
    const AvatarRingShapes::Circle& below = *(above - 1);
    // lower_bound puts `below` strictly under r, so the divisor is positive even where two circles
    // share a radius.
    const double along = (r - below.radius) / (above->radius - below.radius);
    return std::clamp(below.alpha + (above->alpha - below.alpha) * along, 0.0, 1.0);
}
