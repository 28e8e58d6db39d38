#pragma once

#include "EncodingEvent.h"
#include "MediaAsset.h"
#include "MediaTimeRange.h"

#include <QCoroTask>
#include <QObject>
#include <QSize>
#include <memory>
#include <optional>

class MediaInterrupt;

extern "C" {
#include <libavutil/rational.h>
}

// Makes the two silent preview clips of a vistrel: a window of the movie at a preview frame rate that
// divides the source's where it can, scaled to fill the target size, centre-cropped, shown upright, as
// HEVC Main10 at a low bit rate. One clip at a time; runs its work off the main thread.
class ThumbnailPreviewEncoder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEncoding READ isEncoding NOTIFY isEncodingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)

public:
    static constexpr double smallPreviewDuration = 5.0;
    static constexpr double largePreviewDuration = 8.0;
    // Share of the source's data rate given to a preview, in per cent.
    static constexpr double compressionPercentage = 40.0;
    static constexpr qint64 smallBitrateCap = 400'000;
    static constexpr qint64 largeBitrateCap = 3'840'000;

    explicit ThumbnailPreviewEncoder(QObject* parent = nullptr) : QObject(parent) {}

    bool isEncoding() const { return isEncoding_; }
    double progress() const { return progress_; }
    std::optional<EncodingFailure> error() const { return error_; }
    QString errorText() const { return error_ ? error_->message : QString(); }

    // The window of a movie of `duration` seconds that a clip starting at `start` shows.
    static MediaTimeRange previewTimeRange(double duration, double start, bool isLarge);
    // The clip's frame rate for a source of `sourceRate`: the source's own rate for a large clip of
    // 24 to 30 fps, else the first whole quotient in the band (24 to 30 large, 12 to 15 small).
    static AVRational previewFrameRate(AVRational sourceRate, bool isLarge);
    // 40 % of the source's video data rate, capped for the clip's size; the cap when the rate is unknown.
    static qint64 previewBitrate(qint64 sourceDataRate, bool isLarge);

    // Writes the clip of `asset` from `startTime` (in the asset's time) to `outputPath` at `size`. Reports
    // progress events, then `completed` or `failed`; a failure is also thrown. Nothing is left at the
    // output on failure.
    QCoro::Task<void> encodePreview(const MediaAsset& asset, const QString& outputPath, double startTime,
                                    const QSize& size, bool isLargePreview, const EncodingCallback& onEvent);
    // Stops the clip being written: it fails, leaving nothing at its output.
    void cancel();

signals:
    void isEncodingChanged();
    void progressChanged();
    void errorChanged();

private:
    void setIsEncoding(bool encoding);
    void setProgress(double progress);

    bool isEncoding_ = false;
    double progress_ = 0;
    std::optional<EncodingFailure> error_;
    std::shared_ptr<MediaInterrupt> interrupt_;
};
