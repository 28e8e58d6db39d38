#pragma once

#include "AIReviewAssetReference.h"

#include <QStringList>
#include <optional>

// What an AI review needs of a Submission record, copied so the review can run off the main thread.
struct AIReviewSubmissionSnapshot {
    QString title;
    QString appVersion;
    qint64 bitrate = 0;  // bits per second, as stored
    double duration = 0; // seconds
    qint64 fileSize = 0; // bytes
    QStringList tags;
    std::optional<AIReviewAssetReference> thumbnail;
    std::optional<AIReviewAssetReference> preview;
    std::optional<AIReviewAssetReference> largePreview;
    qint64 width = 0;
    qint64 height = 0;

    // The file size over the duration where both are known, else the stored bitrate.
    qint64 effectiveBitrate() const;
    // The effective bitrate over the pixel count; 0 when any of them is unknown.
    double bitsPerPixelSecond() const;
};
