#include "VideoPreviewClipEncoder.h"

#include "ThumbnailPreviewEncoder.h"

QCoro::Task<> VideoPreviewClipEncoder::generatePreview(const QString& videoPath, const QString& outputPath,
                                                       bool isLarge, double startTime, const QSize& size)
{
    const QString video = videoPath;
    const QString output = outputPath;
    const QSize clipSize = size;
    ThumbnailPreviewEncoder encoder;
    QCoro::Task<void> encoding = encoder.encodePreview(MediaAsset{video, std::nullopt}, output, startTime,
                                                       clipSize, isLarge, [](const EncodingEvent&) {});
    co_await encoding;
}
