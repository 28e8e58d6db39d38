#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

// Scaling, encoding and small generated images. Every function makes its own image or encoder and
// keeps nothing; failure is an absent result, except for the two file writers, which throw.
namespace ImageExtensions {

enum class ResizeMode : quint8 { aspectFill, aspectFit, stretch };

// A side may be at most this many pixels, and a whole image at most this many pixels (256 MiB at four
// bytes a pixel, what Qt's image reader allows one decoded picture); larger requests give nothing.
constexpr int maximumSide = 16384;
constexpr qint64 maximumPixels = qint64(1) << 26;

// The whole pixels of a requested size (truncated toward zero); nothing when a side is not finite,
// under 1 or over `maximumSide`, or when the image would hold more than `maximumPixels`.
std::optional<QSize> pixelSize(QSizeF size);

// Where the source of `sourceSize` is drawn inside a target of `targetSize`: centred and cropped evenly
// (aspectFill), centred with bands (aspectFit), or over the whole target (stretch).
QRectF drawingRect(QSizeF sourceSize, QSizeF targetSize, ResizeMode mode);

// The image scaled into exactly `size` pixels. The uncovered bands of aspectFit stay transparent unless a
// background colour fills them.
std::optional<QImage> resized(const QImage& image, QSizeF size, ResizeMode mode,
                              const std::optional<QColor>& backgroundColor = std::nullopt);

// The centred part of the source with the target's aspect ratio.
QRectF fillCrop(QSizeF sourceSize, QSizeF targetSize);
// The image cropped to the target's aspect ratio, centred, and scaled to `size`.
std::optional<QImage> resizedToFill(const QImage& image, QSizeF size);

std::optional<QImage> solid(const QColor& color, QSizeF size);
// A filled ellipse inset by one pixel on every side, on transparent pixels.
std::optional<QImage> circle(const QColor& color, QSizeF size);

// Deterministic grain of `side` × `side` pixels: every pixel is a hash of its position. `noise` is a faint,
// mostly transparent grey (each colour 0.1 and alpha 0.6 of one random channel); `monochromeNoise` the
// random colour's luminance tinted sepia (0.6, 0.45, 0.3) over a random alpha.
std::optional<QImage> noise(double side);
std::optional<QImage> monochromeNoise(double side);

// What the HEIC encoder is asked for. The embed-thumbnail option is named (false) only unless the caller
// asks to leave it out.
struct HeicOptions {
    double lossyCompressionQuality = 1.0;
    std::optional<bool> embedThumbnail;
    bool operator==(const HeicOptions&) const = default;
};
HeicOptions heicOptions(double compressionQuality, bool omitsThumbnailOption);
std::optional<QByteArray> heicData(const QImage& image, double compressionQuality,
                                   bool omitsThumbnailOption = false);

std::optional<QByteArray> pngData(const QImage& image);
// The writer's quality for a compression factor (0 to 1): the factor in hundredths, or the encoder's
// default (-1) without one.
int jpegQuality(std::optional<float> compressionFactor);
std::optional<QByteArray> jpegData(const QImage& image,
                                   std::optional<float> compressionFactor = std::nullopt);

// Encode and replace the file atomically; throw ImageWriteError when nothing encodes or the write fails.
void writePNG(const QImage& image, const QString& path);
void writeJPEG(const QImage& image, const QString& path,
               std::optional<float> compressionFactor = std::nullopt);

} // namespace ImageExtensions
