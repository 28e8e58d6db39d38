#include "ImageExtensions.h"

#include "HeifImageFormat.h"
#include "ImageWriteError.h"
#include "SaveFileCommit.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

namespace ImageExtensions {

namespace {

// Formats QPainter cannot draw into become premultiplied ARGB; every other format is kept.
QImage::Format paintableFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
        return QImage::Format_ARGB32_Premultiplied;
    default:
        return format;
    }
}

// A source without a colour space is taken as sRGB.
QColorSpace colorSpaceOf(const QImage& image)
{
    return image.colorSpace().isValid() ? image.colorSpace() : QColorSpace(QColorSpace::SRgb);
}

QImage blankImage(QSize size, QImage::Format format, const QColorSpace& colorSpace)
{
    QImage image(size, format);
    if (!image.isNull()) {
        image.setColorSpace(colorSpace);
    }
    return image;
}

// A well-mixed hash of a pixel position and a channel, as a fraction in [0, 1).
double randomFraction(quint32 x, quint32 y, quint32 channel)
{
    quint32 h = x * 0x8da6b343u ^ y * 0xd8163841u ^ (channel + 1) * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return double(h >> 8) / double(1u << 24);
}

template <typename Pixel> std::optional<QImage> generated(double side, Pixel pixel)
{
    const auto size = pixelSize(QSizeF(side, side));
    if (!size) {
        return std::nullopt;
    }
    QImage image = blankImage(*size, QImage::Format_RGBA8888, QColorSpace(QColorSpace::SRgb));
    if (image.isNull()) {
        return std::nullopt;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = pixel(quint32(x), quint32(y));
            // Format_RGBA8888 keeps the bytes in R, G, B, A order.
            const uchar bytes[4] = {uchar(color.red()), uchar(color.green()), uchar(color.blue()),
                                    uchar(color.alpha())};
            std::memcpy(&line[x], bytes, sizeof bytes);
        }
    }
    return image;
}

std::optional<QByteArray> encoded(const QImage& image, const char* format, int quality)
{
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image) || data.isEmpty()) {
        return std::nullopt;
    }
    return data;
}

void writeFile(const std::optional<QByteArray>& data, const QString& path)
{
    if (!data) {
        throw ImageWriteError(ImageWriteError::Reason::nothingEncoded, path);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*data) != data->size() || !commitSaveFile(file)) {
        throw ImageWriteError(ImageWriteError::Reason::writeFailed, path, file.errorString());
    }
}

} // namespace

std::optional<QSize> pixelSize(QSizeF size)
{
    const auto side = [](double length) -> std::optional<int> {
        if (!std::isfinite(length) || length < 1 || length >= maximumSide + 1) {
            return std::nullopt;
        }
        return int(std::trunc(length));
    };
    const auto width = side(size.width());
    const auto height = side(size.height());
    if (!width || !height || qint64(*width) * *height > maximumPixels) {
        return std::nullopt;
    }
    return QSize(*width, *height);
}

QRectF drawingRect(QSizeF sourceSize, QSizeF targetSize, ResizeMode mode)
{
    if (mode == ResizeMode::stretch) {
        return QRectF(QPointF(0, 0), targetSize);
    }
    const double widthRatio = targetSize.width() / sourceSize.width();
    const double heightRatio = targetSize.height() / sourceSize.height();
    const double scale = mode == ResizeMode::aspectFill ? std::max(widthRatio, heightRatio)
                                                        : std::min(widthRatio, heightRatio);
    const QSizeF drawn = sourceSize * scale;
    return QRectF(
        QPointF((targetSize.width() - drawn.width()) * 0.5, (targetSize.height() - drawn.height()) * 0.5),
        drawn);
}

std::optional<QImage> resized(const QImage& image, QSizeF size, ResizeMode mode,
                              const std::optional<QColor>& backgroundColor)
{
    const auto target = pixelSize(size);
    if (image.isNull() || !target) {
        return std::nullopt;
    }
    // aspectFill scales only the part of the source that the target shows: scaled whole, a source far
    // wider or taller than the target would become an image of many times the target's pixels.
    QImage source = image;
    QRect placed(QPoint(0, 0), *target);
    if (mode == ResizeMode::aspectFill) {
        // Whole pixels, at least one each way, centred.
        const QSizeF exact = fillCrop(QSizeF(image.size()), QSizeF(*target)).size();
        const QSize crop(std::max(1, qRound(exact.width())), std::max(1, qRound(exact.height())));
        source = image.copy(
            QRect(QPoint((image.width() - crop.width()) / 2, (image.height() - crop.height()) / 2), crop));
    } else {
        const QRectF rect = drawingRect(QSizeF(image.size()), QSizeF(*target), mode);
        placed = QRect(qRound(rect.x()), qRound(rect.y()), qRound(rect.width()), qRound(rect.height()));
    }
    QImage result = blankImage(*target, paintableFormat(image.format()), colorSpaceOf(image));
    if (result.isNull() || placed.isEmpty() || source.isNull()) {
        return std::nullopt;
    }
    // Area-averaged scaling keeps a large reduction free of aliasing; the painter only places the result.
    const QImage scaled = source.scaled(placed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Only uncovered pixels need clearing; a background colour fills everything first.
    if (backgroundColor || !placed.contains(result.rect())) {
        result.fill(backgroundColor.value_or(Qt::transparent));
    }
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(placed.topLeft(), scaled);
    return result;
}

QRectF fillCrop(QSizeF sourceSize, QSizeF targetSize)
{
    const double targetAspect = targetSize.width() / targetSize.height();
    const double sourceAspect = sourceSize.width() / sourceSize.height();
    const QSizeF crop = targetAspect > sourceAspect
                            ? QSizeF(sourceSize.width(), sourceSize.width() / targetAspect)
                            : QSizeF(targetAspect * sourceSize.height(), sourceSize.height());
    return QRectF(
        QPointF((sourceSize.width() - crop.width()) * 0.5, (sourceSize.height() - crop.height()) * 0.5),
        crop);
}

std::optional<QImage> resizedToFill(const QImage& image, QSizeF size)
{
    return resized(image, size, ResizeMode::aspectFill);
}

std::optional<QImage> solid(const QColor& color, QSizeF size)
{
    const auto pixels = pixelSize(size);
    if (!pixels) {
        return std::nullopt;
    }
    QImage image = blankImage(*pixels, QImage::Format_RGBA8888_Premultiplied, QColorSpace(QColorSpace::SRgb));
    if (image.isNull()) {
        return std::nullopt;
    }
    image.fill(color);
    return image;
}

std::optional<QImage> circle(const QColor& color, QSizeF size)
{
    std::optional<QImage> image = solid(Qt::transparent, size);
    if (!image) {
        return std::nullopt;
    }
    QPainter painter(&*image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, image->width() - 2, image->height() - 2));
    return image;
}

std::optional<QImage> noise(double side)
{
    return generated(side, [](quint32 x, quint32 y) {
        const double green = randomFraction(x, y, 1);
        return QColor::fromRgbF(float(0.1 * green), float(0.1 * green), float(0.1 * green),
                                float(0.6 * green));
    });
}

std::optional<QImage> monochromeNoise(double side)
{
    return generated(side, [](quint32 x, quint32 y) {
        const double luminance = 0.2125 * randomFraction(x, y, 0) + 0.7154 * randomFraction(x, y, 1) +
                                 0.0721 * randomFraction(x, y, 2);
        return QColor::fromRgbF(float(0.6 * luminance), float(0.45 * luminance), float(0.3 * luminance),
                                float(randomFraction(x, y, 3)));
    });
}

HeicOptions heicOptions(double compressionQuality, bool omitsThumbnailOption)
{
    HeicOptions options{compressionQuality, std::nullopt};
    if (!omitsThumbnailOption) {
        options.embedThumbnail = false;
    }
    return options;
}

std::optional<QByteArray> heicData(const QImage& image, double compressionQuality, bool omitsThumbnailOption)
{
    HeifImageFormat::registerPlugin();
    // The encoder never embeds a thumbnail, so a thumbnail option of false or none writes the same file.
    const HeicOptions options = heicOptions(compressionQuality, omitsThumbnailOption);
    return encoded(image, "heic", qRound(std::clamp(options.lossyCompressionQuality, 0.0, 1.0) * 100));
}

std::optional<QByteArray> pngData(const QImage& image)
{
    return encoded(image, "png", -1);
}

int jpegQuality(std::optional<float> compressionFactor)
{
    if (!compressionFactor) {
        return -1;
    }
    return qRound(std::clamp(double(*compressionFactor), 0.0, 1.0) * 100);
}

std::optional<QByteArray> jpegData(const QImage& image, std::optional<float> compressionFactor)
{
    return encoded(image, "jpeg", jpegQuality(compressionFactor));
}

void writePNG(const QImage& image, const QString& path)
{
    writeFile(pngData(image), path);
}

void writeJPEG(const QImage& image, const QString& path, std::optional<float> compressionFactor)
{
    writeFile(jpegData(image, compressionFactor), path);
}

} // namespace ImageExtensions
