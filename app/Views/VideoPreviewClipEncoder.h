#pragma once

#include "PreviewClipEncoder.h"

// Preview clips made by the editor's encoder: HEVC at a low bit rate, a fresh encoder per clip.
class VideoPreviewClipEncoder : public PreviewClipEncoder {
public:
    QCoro::Task<> generatePreview(const QString& videoPath, const QString& outputPath, bool isLarge,
                                  double startTime, const QSize& size) override;
};
