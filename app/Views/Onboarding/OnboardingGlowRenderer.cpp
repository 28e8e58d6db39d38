#include "OnboardingGlowRenderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Widths of three boxes whose repeated average matches a Gaussian of `deviation`.
std::array<int, 3> boxWidths(double deviation)
{
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * deviation * deviation / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double lowerCount =
        std::round((12 * deviation * deviation - passes * lower * lower - 4 * passes * lower - 3 * passes) /
                   (-4.0 * lower - 4));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i) {
        widths[i] = i < lowerCount ? lower : upper;
    }
    return widths;
}

// One box average along a line of `count` pixels `stride` floats apart, four channels each.
void boxLine(float* line, int count, int stride, int radius, std::vector<float>& scratch)
{
    scratch.assign(size_t(count) * 4, 0.f);
    std::array<float, 4> sum{};
    const float scale = 1.f / float(2 * radius + 1);
    for (int i = 0; i < std::min(radius, count); ++i) {
        for (int c = 0; c < 4; ++c) {
            sum[c] += line[i * stride + c];
        }
    }
    for (int i = 0; i < count; ++i) {
        const int entering = i + radius;
        const int leaving = i - radius - 1;
        for (int c = 0; c < 4; ++c) {
            if (entering < count) {
                sum[c] += line[entering * stride + c];
            }
            if (leaving >= 0) {
                sum[c] -= line[leaving * stride + c];
            }
            scratch[size_t(i) * 4 + c] = sum[c] * scale;
        }
    }
    for (int i = 0; i < count; ++i) {
        std::copy_n(&scratch[size_t(i) * 4], 4, &line[i * stride]);
    }
}

QImage adjustedIcon(const OnboardingGlowRenderer::Parameters& parameters, const QSize& square)
{
    QImage icon = parameters.icon.scaled(square, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < icon.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x) {
            const double alpha = qAlpha(row[x]) / 255.0;
            if (alpha <= 0) {
                continue;
            }
            std::array<double, 3> rgb{qRed(row[x]) / 255.0, qGreen(row[x]) / 255.0, qBlue(row[x]) / 255.0};
            const double luma = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
            for (double& channel : rgb) {
                // Saturated as premultiplied colour, then brightened as straight colour.
                channel = std::clamp(luma + (channel - luma) * parameters.iconSaturation, 0.0, alpha);
                channel = std::clamp(channel / alpha + parameters.iconBrightness, 0.0, 1.0) * alpha;
            }
            row[x] = qRgba(int(std::lround(rgb[0] * 255)), int(std::lround(rgb[1] * 255)),
                           int(std::lround(rgb[2] * 255)), qAlpha(row[x]));
        }
    }
    return icon;
}

} // namespace

double OnboardingGlowRenderer::margin(const Parameters& parameters)
{
    const double width = parameters.size.width();
    const double height = parameters.size.height();
    // The ellipse is the area scaled by 1.55 × 1.12 about its centre.
    double content = std::max(0.275 * width, 0.06 * height);
    if (!parameters.icon.isNull() && parameters.iconSize > 0) {
        const double across = (parameters.iconSize - width) / 2;
        const double below = (parameters.iconSize - height) / 2 + 8;
        content = std::max(content, std::max(across, below) + 3 * parameters.iconBlur);
    }
    return std::ceil(std::max(content, 0.0) + 3 * parameters.layerBlur);
}

void OnboardingGlowRenderer::blur(QImage& image, double deviation)
{
    if (deviation <= 0 || image.isNull()) {
        return;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    std::vector<float> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            float* pixel = &pixels[(size_t(y) * width + x) * 4];
            pixel[0] = float(qRed(row[x]));
            pixel[1] = float(qGreen(row[x]));
            pixel[2] = float(qBlue(row[x]));
            pixel[3] = float(qAlpha(row[x]));
        }
    }
    std::vector<float> scratch;
    for (const int boxWidth : boxWidths(deviation)) {
        const int radius = (boxWidth - 1) / 2;
        if (radius <= 0) {
            continue;
        }
        for (int y = 0; y < height; ++y) {
            boxLine(&pixels[size_t(y) * width * 4], width, 4, radius, scratch);
        }
        for (int x = 0; x < width; ++x) {
            boxLine(&pixels[size_t(x) * 4], height, width * 4, radius, scratch);
        }
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float* pixel = &pixels[(size_t(y) * width + x) * 4];
            const auto channel = [&](int c) { return std::clamp(int(std::lround(pixel[c])), 0, 255); };
            const int alpha = channel(3);
            row[x] = qRgba(std::min(channel(0), alpha), std::min(channel(1), alpha), std::min(channel(2), alpha),
                           alpha);
        }
    }
}

QImage OnboardingGlowRenderer::render(const Parameters& parameters)
{
    const double area = margin(parameters);
    const QSizeF grown = parameters.size + QSizeF(2 * area, 2 * area);
    const double ratio = std::max(parameters.devicePixelRatio, 0.1);
    QImage layer(QSize(int(std::ceil(grown.width() * ratio)), int(std::ceil(grown.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull() || parameters.size.isEmpty()) {
        return {};
    }
    layer.fill(Qt::transparent);
    const double width = parameters.size.width();
    const double height = parameters.size.height();
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.translate(area, area);
        // A circle as high as the area, stretched to its width and then by 1.55 × 1.12 about its centre.
        const QRectF circle((width - height) / 2, 0, height, height);
        painter.save();
        painter.translate(circle.center());
        painter.scale(1.55 * width / std::max(1.0, height), 1.12);
        painter.translate(-circle.center());
        QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
        for (qsizetype i = 0; i < parameters.stops.size(); ++i) {
            gradient.setColorAt(parameters.stops.size() > 1 ? double(i) / double(parameters.stops.size() - 1) : 0,
                                parameters.stops[i]);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(circle);
        painter.restore();

        if (!parameters.icon.isNull() && parameters.iconSize > 0) {
            const int square = int(std::lround(parameters.iconSize * ratio));
            const QImage icon = adjustedIcon(parameters, QSize(square, square));
            const int padding = int(std::ceil(3 * parameters.iconBlur * ratio));
            QImage glow(icon.size() + QSize(2 * padding, 2 * padding), QImage::Format_ARGB32_Premultiplied);
            glow.fill(Qt::transparent);
            {
                QPainter iconPainter(&glow);
                iconPainter.drawImage(padding, padding, icon);
            }
            blur(glow, parameters.iconBlur * ratio);
            glow.setDevicePixelRatio(ratio);
            const QSizeF iconSize = QSizeF(icon.size()) / ratio;
            const QPointF iconOrigin(width / 2 - iconSize.width() / 2, height / 2 + 8 - iconSize.height() / 2);
            painter.setOpacity(parameters.iconOpacity);
            if (parameters.iconPlusLighter) {
                painter.setCompositionMode(QPainter::CompositionMode_Plus);
            }

            painter.drawImage(iconOrigin - QPointF(padding, padding) / ratio, glow);
        }
    }
    blur(layer, parameters.layerBlur * ratio);
    layer.setDevicePixelRatio(ratio);
    return layer;
}
