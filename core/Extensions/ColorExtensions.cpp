#include "ColorExtensions.h"

#include "LinearColor.h"

#include <QColorSpace>
#include <QColorTransform>
#include <cmath>

namespace ColorExtensions {

namespace {

std::optional<QColor> toDisplayP3(const QColor& color)
{
    if (!color.isValid()) {
        return std::nullopt;
    }
    static const QColorTransform transform =
        QColorSpace(QColorSpace::SRgb).transformationToColorSpace(QColorSpace(QColorSpace::DisplayP3));
    return transform.map(color.toRgb());
}

} // namespace

HSBA hsba(const QColor& color)
{
    float hue = 0;
    float saturation = 0;
    float brightness = 0;
    float alpha = 0;
    color.toHsv().getHsvF(&hue, &saturation, &brightness, &alpha);
    return {std::max(0.0f, hue), saturation, brightness, alpha};
}

std::optional<QVector4D> linearComponents(const QColor& color)
{
    return linearSRGBComponents(color);
}

QColor sRGB(double white, double alpha)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

QColor fromHSBA(const HSBA& components)
{
    const auto unit = [](double value) { return float(std::clamp(value, 0.0, 1.0)); };
    return QColor::fromHsvF(unit(components.hue), unit(components.saturation), unit(components.brightness),
                            unit(components.alpha));
}

double wrappedHue(double hue)
{
    if (hue > 1) {
        return hue - std::trunc(hue);
    }
    if (hue < 0) {
        return hue - std::trunc(hue) + 1;
    }
    return hue;
}

HSBA adjustedComponents(const QColor& color, double hue, double saturation, double brightness)
{
    const HSBA own = hsba(*toDisplayP3(color));
    return {wrappedHue(own.hue + hue), own.saturation + saturation, own.brightness + brightness, own.alpha};
}

QColor adjusted(const QColor& color, double hue, double saturation, double brightness)
{
    if (!toDisplayP3(color)) {
        return QColor(Qt::black);
    }
    return fromHSBA(adjustedComponents(color, hue, saturation, brightness));
}

QList<QColor> palette(const QColor& color, int count)
{
    if (!toDisplayP3(color)) {
        return QList<QColor>(std::max(count, 0), color);
    }
    QList<QColor> colors;
    const int half = int(std::floor(float(count) * 0.5f));
    for (int i = -half; i < count - half; ++i) {
        colors.append(adjusted(color, i * 0.15, 0, 1.0));
    }
    return colors;
}

QColor capped(const QColor& color, double saturation, double brightness)
{
    const HSBA own = hsba(color);
    return fromHSBA({own.hue, std::min(saturation, own.saturation), std::min(brightness, own.brightness), 1});
}

QColor cappedMinimumBrightness(const QColor& color, double saturation, double minimumBrightness)
{
    const HSBA own = hsba(color);
    return fromHSBA(
        {own.hue, std::min(saturation, own.saturation), std::max(minimumBrightness, own.brightness), 1});
}

QColor blended(const QColor& color, double fraction, const QColor& other)
{
    const QColor a = color.toRgb();
    const QColor b = other.toRgb();
    const auto mix = [fraction](float from, float to) { return float(from + (to - from) * fraction); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

} // namespace ColorExtensions
