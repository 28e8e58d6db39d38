#pragma once

#include <QSize>
#include <QString>
#include <qcorotask.h>

// Makes a vistrel's preview clip: a 5 s (small) or 8 s (large) window of a video from a start time,
// moved earlier when it would pass the end, written to `outputPath` at `size`.
class PreviewClipEncoder {
public:
    virtual ~PreviewClipEncoder() = default;
    // Throws the encoding error; nothing is left at the output then.
    virtual QCoro::Task<> generatePreview(const QString& videoPath, const QString& outputPath, bool isLarge,
                                          double startTime, const QSize& size) = 0;
};
