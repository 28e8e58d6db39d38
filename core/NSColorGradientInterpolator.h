#pragma once

#include "GradientInterpolation.h"

// The gradient interpolator as a shared object rather than a value: one curve and two end colours that
// several holders reach through the same instance. Not copyable; the last holder releases the curve and
// both colours.
class NSColorGradientInterpolator {
public:
    NSColorGradientInterpolator(std::shared_ptr<const Curve> curve, QColor color1, QColor color2);
    NSColorGradientInterpolator(const NSColorGradientInterpolator&) = delete;
    NSColorGradientInterpolator& operator=(const NSColorGradientInterpolator&) = delete;

    // The colour at a fraction, exactly as the value interpolator gives it.
    QColor color(double fraction) const { return interpolator_.color(fraction); }

private:
    GradientInterpolator interpolator_;
};
