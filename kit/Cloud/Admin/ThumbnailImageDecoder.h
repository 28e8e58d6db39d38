#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// Decodes a submission's thumbnail picture, HEIC included, for the colour job and the AI review. The
// size its header gives is checked before any pixel is decoded, so a forged header cannot exhaust memory.
class ThumbnailImageDecoder {
public:
    ThumbnailImageDecoder() = delete;

    // Far above any thumbnail: an 8K picture with alpha.
    static constexpr qint64 maximumDecodedBytes = qint64(7680) * 4320 * 4;

    // Nothing when the bytes are no image or would decode to more than maximumDecodedBytes.
    static std::optional<QImage> decode(const QByteArray& bytes);
};
