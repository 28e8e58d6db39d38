#include "NSColorGradientInterpolator.h"

NSColorGradientInterpolator::NSColorGradientInterpolator(std::shared_ptr<const Curve> curve, QColor color1,
                                                         QColor color2)
    : interpolator_(std::move(curve), color1, color2)
{
}
