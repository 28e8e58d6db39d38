/*
 * Builds the stop lists of two fades that keep the first colour and only lower its alpha, one by a
 * table and one by a Bézier curve. Both close on the second colour.
 */
#include "FadeGradients.h"

#include "GradientInterpolation.h"

#include <array>

namespace {

QColor withOpacity(QColor color, double opacity)
{
    // Scales the colour's own alpha instead of replacing it: alpha 0.5 at table entry 0.98 becomes
    // 0.49.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

QGradientStops FadeGradients::makeFadeGradient(const QColor& from, const QColor& to)
{
    static constexpr std::array<double, 16> opacities{0.98, 0.95, 0.9,  0.85, 0.78, 0.7,  0.6,  0.5,
                                                      0.4,  0.3,  0.22, 0.15, 0.1,  0.06, 0.03, 0.01};
    QGradientStops stops{{0.0, from}};
    for (std::size_t i = 0; i < opacities.size(); ++i) {
        // Entry i lies at 0.05 * (i + 1), so the sixteenth sits at 0.8, still before the closing
        // stop.
        stops.append({0.05 * double(i + 1), withOpacity(from, opacities[i])});
    }
    stops.append({0.85, to});
    return stops;
}

QGradientStops FadeGradients::makeSmoothFadeGradient(const QColor& from, const QColor& to)
{
    const CubicBezierCurve curve(QPointF(0.25, 0.1), QPointF(0.75, 0.9));
    QGradientStops stops;
    for (int i = 0; i < 32; ++i) {
        const double t = double(i) / 31.0;
        stops.append({0.85 * t, withOpacity(from, 1.0 - curve.value(t))});
    }
    stops.append({0.85, to});
    return stops;
}
