/*
 * Encodes a small picture in two formats and checks that decoding returns it at its own size,
 * while unreadable, empty or oversized input gives no image.
 */
#include "HeifImageFormat.h"
#include "ThumbnailImageDecoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return bytes;
}

TEST(ThumbnailImageDecoder, DecodesPicturesWithinTheLimitOnly)
{
    // Must come before the cases are built, because encoding the "heic" case already needs the
    // plugin.
    HeifImageFormat::registerPlugin();
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A header alone decides: 8,000 × 8,000 would need 256 MB, above the limit.
    const QByteArray forged = QByteArray("P6\n8000 8000\n255\n") + QByteArray(30, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize size;
    };
    for (const Case& c : {Case{"png", encoded(red, "png"), QSize(64, 48)},
                          Case{"heic", encoded(red, "heic"), QSize(64, 48)},
                          Case{"no image", QByteArray("not a picture"), QSize()},
                          Case{"empty", QByteArray(), QSize()},
                          Case{"forged header", forged, QSize()}}) {
        const std::optional<QImage> image = ThumbnailImageDecoder::decode(c.bytes);
        // A refused picture is compared as QSize(), which is invalid (-1 × -1), so no decoded
        // image can pass for a refusal.
        EXPECT_EQ(image ? image->size() : QSize(), c.size) << c.name;
    }
}

} // namespace
