#pragma once

#include <QColor>
#include <QList>
#include <QVector4D>
#include <optional>

// Colour arithmetic. Hue, saturation and brightness are those of HSV; QColor takes them only within
// 0...1, so components are clamped when a colour is built from them.
namespace ColorExtensions {

struct HSBA {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    double alpha = 1;
    bool operator==(const HSBA&) const = default;
};

// The colour's own components, without conversion; an achromatic colour has hue 0.
HSBA hsba(const QColor& color);
// Red, green, blue and alpha in linear sRGB; none for an invalid colour.
std::optional<QVector4D> linearComponents(const QColor& color);
// A grey in sRGB.
QColor sRGB(double white, double alpha);
// The colour from components, each clamped to 0...1.
QColor fromHSBA(const HSBA& components);

// A hue moved into 0...1: 1.3 gives 0.3, −0.3 and −1.3 give 0.7; 0 and 1 stay.
double wrappedHue(double hue);
// The colour's Display P3 components with the offsets added: hue wrapped, saturation and brightness
// unclamped, alpha kept.
HSBA adjustedComponents(const QColor& color, double hue, double saturation, double brightness);
// The same as a colour; black when the colour cannot be converted.
QColor adjusted(const QColor& color, double hue, double saturation, double brightness);
// `count` colours around this one, hue stepped by 0.15 from −⌊count / 2⌋ steps, brightness raised by 1.
QList<QColor> palette(const QColor& color, int count);
// Hue kept, saturation and brightness at most the arguments, alpha 1.
QColor capped(const QColor& color, double saturation, double brightness);
// Hue kept, saturation at most, brightness at least the arguments, alpha 1.
QColor cappedMinimumBrightness(const QColor& color, double saturation, double minimumBrightness);
// `fraction` of the way from `color` to `other`, every component and alpha.
QColor blended(const QColor& color, double fraction, const QColor& other);

} // namespace ColorExtensions
