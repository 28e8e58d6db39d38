#pragma once

#include "EncodingEvent.h"
#include "MediaAsset.h"
#include "MediaTimeRange.h"
#include "PreviewVideoComposition.h"

#include <QCoroTask>
#include <QObject>
#include <QSize>
#include <memory>
#include <optional>
#include <utility>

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

    // Writes the clip of `asset` from `startTime` (in the asset's time) to `outputPath` at `size`: the
    // three steps below in order. Reports progress events, then `completed` or `failed`; a failure is
    // also thrown. Nothing is left at the output on failure.
    QCoro::Task<void> encodePreview(const MediaAsset& asset, const QString& outputPath, double startTime,
                                    const QSize& size, bool isLargePreview, const EncodingCallback& onEvent);

    // The steps, for a caller that runs them itself: set the asset and the output, take the window, make
    // its composition and store both halves, then export.
    // The window of `asset` that a clip from `start` shows; its duration is read off the main thread.
    QCoro::Task<MediaTimeRange> previewTimeRange(const MediaAsset& asset, const double& start,
                                                 const bool& isLarge);
    // The window as a composition of the asset's file, and its preview rate and upright render size.
    // Throws PreviewEncoderError "No video track found", or the platform's error.
    QCoro::Task<std::pair<MediaAsset, PreviewVideoComposition>>
    makePreviewComposition(const MediaAsset& asset, const MediaTimeRange& timeRange,
                           const bool& isLargePreview);
    // Encodes the stored composition to the stored output at `size`, replacing what is there. Sets the
    // progress and reports progress events only; throws PreviewEncoderError "Missing required
    // components" when the output, the composition or its video composition is not set.
    QCoro::Task<void> exportPreview(const QSize& size, const bool& isLargePreview,
                                    const EncodingCallback& onEvent);

    // The fields of the last run.
    std::optional<MediaAsset> asset() const { return asset_; }
    void setAsset(const std::optional<MediaAsset>& asset) { asset_ = asset; }
    std::optional<QString> outputURL() const { return outputURL_; }
    void setOutputURL(const std::optional<QString>& path) { outputURL_ = path; }
    std::optional<MediaAsset> composition() const { return composition_; }
    void setComposition(const std::optional<MediaAsset>& composition) { composition_ = composition; }
    std::optional<PreviewVideoComposition> videoComposition() const { return videoComposition_; }
    void setVideoComposition(const std::optional<PreviewVideoComposition>& videoComposition)
    {
        videoComposition_ = videoComposition;
    }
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
    std::optional<QString> outputURL_;
    std::optional<MediaAsset> asset_;
    std::optional<MediaAsset> composition_;
    std::optional<PreviewVideoComposition> videoComposition_;
    std::shared_ptr<MediaInterrupt> interrupt_;
};
