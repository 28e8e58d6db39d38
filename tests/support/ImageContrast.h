#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <algorithm>
#include <cmath>

// The contrast ratio of the lightest and the darkest pixel inside `rect` of `image`, `inset` in from each
// edge: a text or a bar against what it lies on.
inline double imageContrast(const QImage& image, const QRectF& rect, int inset = 6)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    double darkest = 1;
    double lightest = 0;
    const QRect inside = rect.toRect().adjusted(inset, inset, -inset, -inset);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const double luminance = 0.2126 * linear(pixel.redF()) + 0.7152 * linear(pixel.greenF()) +
                                     0.0722 * linear(pixel.blueF());
            darkest = std::min(darkest, luminance);
            lightest = std::max(lightest, luminance);
        }
    }
    return (lightest + 0.05) / (darkest + 0.05);
}

// The most any one channel differs between two pixels.
inline int largestChannelChange(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}
