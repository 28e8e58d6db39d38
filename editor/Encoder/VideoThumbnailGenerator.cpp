#include "VideoThumbnailGenerator.h"

#include "FrameReader.h"
#include "ImageExtensions.h"
#include "SimpleError.h"

VideoThumbnailGenerator::VideoThumbnailGenerator(const QString& path) : path_(path) {}

VideoThumbnailGenerator::~VideoThumbnailGenerator() = default;

QByteArray VideoThumbnailGenerator::generateThumbnail(double seconds, const QSize& size,
                                                      double compressionQuality)
{
    if (!assetImage_ || assetImage_->seconds != seconds) {
        if (!reader_) {
            reader_ = std::make_unique<FrameReader>(path_);
        }
        QImage image = reader_->frameAt(seconds);
        ++decodedFrames_;
        assetImage_ = AssetImage{seconds, std::move(image)};
    }
    if (!assetImage_ || assetImage_->image.isNull()) {
        throw SimpleError(QStringLiteral("Invalid asset image"));
    }
    const std::optional<QImage> resized =
        ImageExtensions::resized(assetImage_->image, QSizeF(size), ImageExtensions::ResizeMode::aspectFill);
    if (!resized) {
        throw SimpleError(QStringLiteral("Unable to resize thumbnail image"));
    }
    const std::optional<QByteArray> heic = ImageExtensions::heicData(*resized, compressionQuality, false);
    if (!heic) {
        throw SimpleError(QStringLiteral("Failed to generate HEIC thumbnail"));
    }
    return *heic;
}
