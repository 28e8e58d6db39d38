#include "LinearColor.h"

#include <cmath>

namespace {

// The sRGB transfer function, decoded: linear below 0.04045, a 2.4 power curve above.
double linearFromEncoded(double value)
{
    const double magnitude = std::abs(value);
    const double linear =
        magnitude <= 0.04045 ? magnitude / 12.92 : std::pow((magnitude + 0.055) / 1.055, 2.4);
    return std::copysign(linear, value);
}

} // namespace

const QColorSpace& sharedLinearSRGB()
{
    static const QColorSpace space(QColorSpace::SRgbLinear);
    return space;
}

std::optional<QVector4D> linearSRGBComponents(const QColor& color)
{
    if (!color.isValid()) {
        return std::nullopt;
    }
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return QVector4D(float(linearFromEncoded(rgb.redF())), float(linearFromEncoded(rgb.greenF())),
                     float(linearFromEncoded(rgb.blueF())), float(rgb.alphaF()));
}
