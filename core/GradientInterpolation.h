#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QGradientStops>
#include <QPointF>
#include <memory>

// Gradients of many stops whose colours follow an easing curve between two end colours, instead of the
// straight line a renderer draws between two stops.

// Maps a fraction to an eased fraction.
class Curve {
public:
    virtual ~Curve() = default;
    virtual double value(double fraction) const = 0;
};

// A unit cubic Bézier timing curve from (0, 0) to (1, 1), solved by eight Newton steps.
class CubicBezierCurve : public Curve {
public:
    CubicBezierCurve(QPointF p1, QPointF p2);

    // The curves of the CSS easing functions of these names, made once.
    static std::shared_ptr<const CubicBezierCurve> easeIn();
    static std::shared_ptr<const CubicBezierCurve> easeOut();
    static std::shared_ptr<const CubicBezierCurve> easeInOut();

    QPointF p1() const { return p1_; }
    QPointF p2() const { return p2_; }
    // The polynomial coefficients: x(t) = ((a.x·t + b.x)·t + c.x)·t, and y alike.
    QPointF a() const { return a_; }
    QPointF b() const { return b_; }
    QPointF c() const { return c_; }

    // Equal control points give the input unchanged; nothing is clamped.
    double value(double fraction) const override;

private:
    QPointF p1_;
    QPointF p2_;
    QPointF a_;
    QPointF b_;
    QPointF c_;
};

// One of Qt's easing curves.
class UnitCurve : public Curve {
public:
    explicit UnitCurve(QEasingCurve::Type type) : easing_(type) {}
    double value(double fraction) const override { return easing_.valueForProgress(fraction); }

private:
    QEasingCurve easing_;
};

// The colour at a fraction: each sRGB component and alpha eased from the first colour to the second; an
// invalid colour counts as transparent black. The eased fraction is not clamped; the components are, when
// the colour is built.
class GradientInterpolator {
public:
    GradientInterpolator(std::shared_ptr<const Curve> curve, QColor color1, QColor color2);
    QColor color(double fraction) const;

private:
    std::shared_ptr<const Curve> curve_;
    QColor color1_;
    QColor color2_;
};

// `steps` stops from `from` to `to`, spaced evenly, their colours along the curve. No stops for fewer
// than one step; one step gives the `from` stop alone.
QGradientStops makeInterpolatedGradient(const QGradientStop& from, const QGradientStop& to,
                                        std::shared_ptr<const Curve> curve, int steps);
// The same from a colour at 0 to a colour at 1.
QGradientStops makeInterpolatedGradient(const QColor& from, const QColor& to,
                                        std::shared_ptr<const Curve> curve, int steps);
