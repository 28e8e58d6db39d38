#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class FrameReader;

// Makes the HEIC thumbnails of a movie: the exact frame at a second, shown as the movie shows it,
// scaled and cropped to fill the requested size. The last frame decoded is kept, so the small and the
// large thumbnail of one second cost one decode.
class VideoThumbnailGenerator {
public:
    // Nothing is read until a thumbnail is asked for.
    explicit VideoThumbnailGenerator(const QString& path);
    ~VideoThumbnailGenerator();

    // The HEIC bytes of the frame at `seconds`. Throws SimpleError when resizing or encoding fails and
    // MediaError when the movie cannot be read (the cached frame is kept).
    QByteArray generateThumbnail(double seconds, const QSize& size, double compressionQuality);

    // How many frames were decoded so far.
    int decodedFrames() const { return decodedFrames_; }

private:
    struct AssetImage {
        double seconds = 0;
        QImage image;
    };

    QString path_;
    std::unique_ptr<FrameReader> reader_;
    std::optional<AssetImage> assetImage_;
    int decodedFrames_ = 0;
};
