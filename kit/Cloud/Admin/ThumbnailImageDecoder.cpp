#include "ThumbnailImageDecoder.h"

#include "HeifImageFormat.h"

#include <QBuffer>
#include <QImageReader>

std::optional<QImage> ThumbnailImageDecoder::decode(const QByteArray& bytes)
{
    HeifImageFormat::registerPlugin();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() * 4 > maximumDecodedBytes) {
        return std::nullopt;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}
