#include "ColorHex.h"

#include <cmath>

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Half away from zero, after the multiplication in single precision.
int channelByte(float component)
{
    const float clampedComponent = std::isnan(component) ? 0.0f : std::clamp(component, 0.0f, 1.0f);
    return int(std::round(clampedComponent * 255.0f));
}

} // namespace

std::optional<QColor> colorFromHexString(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u'#')) {
        digits.remove(0, 1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits.remove(0, 2);
    }
    if (digits.isEmpty() || digits.size() == 7 || digits.size() > 8 ||
        !std::all_of(digits.cbegin(), digits.cend(), isHexDigit)) {
        return std::nullopt;
    }
    if (digits.size() < 6) {
        // The digits repeat as a whole: ABC gives ABCABC, ABCD gives ABCDAB.
        const qsizetype n = digits.size();
        digits = digits.repeated((6 + n - 1) / n).left(6);
    }
    if (digits.size() == 6) {
        digits += QLatin1String("FF");
    }
    const quint32 value = digits.toUInt(nullptr, 16);
    return QColor(int(value >> 24 & 0xFF), int(value >> 16 & 0xFF), int(value >> 8 & 0xFF),
                  int(value & 0xFF));
}

std::optional<QString> hexString(const QColor& color)
{
    if (!color.isValid()) {
        return std::nullopt;
    }
    // HSV, HSL and CMYK are other notations of the same sRGB colour, so their RGB is what is written;
    // an extended-range colour keeps its own components, which are clamped.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return hexString(QList<float>{rgb.redF(), rgb.greenF(), rgb.blueF()});
}

std::optional<QString> hexString(const QList<float>& components)
{
    if (components.size() < 3) {
        return std::nullopt;
    }
    return QString::asprintf("%02X%02X%02X", channelByte(components[0]), channelByte(components[1]),
                             channelByte(components[2]));
}
