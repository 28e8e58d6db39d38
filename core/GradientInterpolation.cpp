#include "GradientInterpolation.h"

#include <array>

CubicBezierCurve::CubicBezierCurve(QPointF p1, QPointF p2) : p1_(p1), p2_(p2)
{
    c_ = p1 * 3.0;
    b_ = (p2 - p1) * 3.0 - c_;
    a_ = QPointF(1, 1) - c_ - b_;
}

std::shared_ptr<const CubicBezierCurve> CubicBezierCurve::easeIn()
{
    static const auto curve = std::make_shared<const CubicBezierCurve>(QPointF{0.42, 0}, QPointF{1, 1});
    return curve;
}

std::shared_ptr<const CubicBezierCurve> CubicBezierCurve::easeOut()
{
    static const auto curve = std::make_shared<const CubicBezierCurve>(QPointF{0, 0}, QPointF{0.58, 1});
    return curve;
}

std::shared_ptr<const CubicBezierCurve> CubicBezierCurve::easeInOut()
{
    static const auto curve = std::make_shared<const CubicBezierCurve>(QPointF{0.42, 0}, QPointF{0.58, 1});
    return curve;
}

double CubicBezierCurve::value(double x) const
{
    if (p1_ == p2_) {
        return x;
    }
    double t = x;
    for (int step = 0; step < 8; ++step) {
        const double slope = (3 * a_.x() * t + 2 * b_.x()) * t + c_.x();
        if (slope == 0) {
            break;
        }
        const double current = ((a_.x() * t + b_.x()) * t + c_.x()) * t;
        t -= (current - x) / slope;
    }
    return ((a_.y() * t + b_.y()) * t + c_.y()) * t;
}

GradientInterpolator::GradientInterpolator(std::shared_ptr<const Curve> curve, QColor color1, QColor color2)
    : curve_(std::move(curve)), color1_(color1), color2_(color2)
{
}

QColor GradientInterpolator::color(double fraction) const
{
    const auto components = [](const QColor& color) {
        const QColor rgb = color.isValid() ? color.toRgb() : QColor::fromRgbF(0, 0, 0, 0);
        return std::array<double, 4>{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
    };
    const auto from = components(color1_);
    const auto to = components(color2_);
    const double t = curve_->value(fraction);
    // QColor takes components outside 0...1 only as extended colours, which gradients do not draw.
    std::array<float, 4> mixed{};
    for (size_t i = 0; i < mixed.size(); ++i) {
        mixed[i] = float(std::clamp(from[i] + (to[i] - from[i]) * t, 0.0, 1.0));
    }
    return QColor::fromRgbF(mixed[0], mixed[1], mixed[2], mixed[3]);
}

QGradientStops makeInterpolatedGradient(const QGradientStop& from, const QGradientStop& to,
                                        std::shared_ptr<const Curve> curve, int steps)
{
    QGradientStops stops;
    if (steps == 1) {
        stops.append(from);
        return stops;
    }
    const GradientInterpolator interpolator(std::move(curve), from.second, to.second);
    for (int i = 0; i < steps; ++i) {
        const double fraction = double(i) / double(steps - 1);
        stops.append({from.first + (to.first - from.first) * fraction, interpolator.color(fraction)});
    }
    return stops;
}

QGradientStops makeInterpolatedGradient(const QColor& from, const QColor& to,
                                        std::shared_ptr<const Curve> curve, int steps)
{
    return makeInterpolatedGradient({0.0, from}, {1.0, to}, std::move(curve), steps);
}
