#include "ThumbnailPreviewEncoder.h"

#include "MediaError.h"
#include "MediaInterrupt.h"
#include "PreviewClipJob.h"
#include "PreviewEncoderError.h"
#include "SourceProbe.h"

#include <QFile>
#include <QPointer>
#include <QtConcurrent>
#include <cmath>
#include <qcoro/qcorofuture.h>

MediaTimeRange ThumbnailPreviewEncoder::previewTimeRange(double duration, double start, bool isLarge)
{
    const double length = isLarge ? largePreviewDuration : smallPreviewDuration;
    const double windowStart = duration < start + length ? std::max(0.0, duration - length) : start;
    return MediaTimeRange{windowStart, std::min(duration - windowStart, length)};
}

AVRational ThumbnailPreviewEncoder::previewFrameRate(AVRational sourceRate, bool isLarge)
{
    const float f = sourceRate.den > 0 ? float(av_q2d(sourceRate)) : 0.0f;
    const float low = isLarge ? 24.0f : 12.0f;
    const float high = isLarge ? 30.0f : 15.0f;
    // At the source's own rate the clip keeps it exactly (30000/1001 stays 30000/1001).
    if (isLarge && f >= 24.0f && f <= 30.0f) {
        return sourceRate;
    }
    double rate = low;
    for (int divisor : {1, 2, 3, 4, 5, 6, 8}) {
        const float quotient = f / float(divisor);
        if (quotient >= low && quotient <= high) {
            rate = std::ceil(double(quotient));
            break;
        }
    }
    if (rate == low && f > 30.0f) {
        rate = std::clamp(std::ceil(double(f) / 2.0), double(low), double(high));
    }
    return AVRational{int(rate), 1};
}

qint64 ThumbnailPreviewEncoder::previewBitrate(qint64 sourceDataRate, bool isLarge)
{
    const qint64 cap = isLarge ? largeBitrateCap : smallBitrateCap;
    if (sourceDataRate <= 0) {
        return cap;
    }
    return std::min(cap, qint64(double(sourceDataRate) * compressionPercentage / 100.0));
}

void ThumbnailPreviewEncoder::cancel()
{
    if (interrupt_) {
        interrupt_->cancel();
    }
}

void ThumbnailPreviewEncoder::setIsEncoding(bool encoding)
{
    if (isEncoding_ != encoding) {
        isEncoding_ = encoding;
        emit isEncodingChanged();
    }
}

void ThumbnailPreviewEncoder::setProgress(double progress)
{
    if (progress_ != progress) {
        progress_ = progress;
        emit progressChanged();
    }
}

namespace {

// Runs `work` on a worker thread and resumes with its result, or throws its error.
template <typename T> QCoro::Task<T> offMainThread(const std::function<T()>& work)
{
    const std::function<T()> job = work;
    auto failure = std::make_shared<std::exception_ptr>();
    QFuture<std::optional<T>> future = QtConcurrent::run([job, failure]() -> std::optional<T> {
        try {
            return job();
        } catch (...) {
            *failure = std::current_exception();
            return std::nullopt;
        }
    });
    const std::optional<T> result = co_await future;
    if (*failure) {
        std::rethrow_exception(*failure);
    }
    const T value = *result;
    co_return value;
}

// The facts of the asset's video; a movie without one has no preview.
SourceProbe readVideo(const MediaAsset& asset)
{
    try {
        return SourceProbe::read(asset);
    } catch (const MediaError& error) {
        if (SourceProbe::isMissingVideo(error)) {
            throw PreviewEncoderError(QStringLiteral("No video track found"));
        }
        throw;
    }
}

} // namespace

QCoro::Task<MediaTimeRange>
ThumbnailPreviewEncoder::previewTimeRange(const MediaAsset& asset, const double& start, const bool& isLarge)
{
    const MediaAsset movie = asset;
    const double from = start;
    const bool large = isLarge;
    // The asset's own length, as the encoder reads it: that of its video.
    const std::function<double()> work = [movie] { return readVideo(movie).duration; };
    QCoro::Task<double> loaded = offMainThread(work);
    const double duration = co_await std::move(loaded);
    const MediaTimeRange window = previewTimeRange(duration, from, large);
    co_return window;
}

QCoro::Task<std::pair<MediaAsset, PreviewVideoComposition>>
ThumbnailPreviewEncoder::makePreviewComposition(const MediaAsset& asset, const MediaTimeRange& timeRange,
                                                const bool& isLargePreview)
{
    const MediaAsset movie = asset;
    const MediaTimeRange window = timeRange;
    const bool large = isLargePreview;
    const std::function<SourceProbe()> work = [movie] { return readVideo(movie); };
    QCoro::Task<SourceProbe> read = offMainThread(work);
    const SourceProbe probe = co_await std::move(read);
    // The window is in the asset's own time; a composition starts later in its file.
    const double offset = movie.range ? movie.range->start : 0;
    const std::pair<MediaAsset, PreviewVideoComposition> made{
        MediaAsset{movie.path, MediaTimeRange{window.start + offset, window.duration}},
        PreviewVideoComposition{previewFrameRate(probe.averageFrameRate, large), probe.displaySize()}};
    co_return made;
}

QCoro::Task<void> ThumbnailPreviewEncoder::exportPreview(const QSize& size, const bool& isLargePreview,
                                                         const EncodingCallback& onEvent)
{
    if (!outputURL_ || !composition_ || !videoComposition_ || videoComposition_->frameRate.num <= 0 ||
        videoComposition_->frameRate.den <= 0) {
        throw PreviewEncoderError(QStringLiteral("Missing required components"));
    }
    QFile::remove(*outputURL_);
    interrupt_ = std::make_shared<MediaInterrupt>();
    const std::shared_ptr<MediaInterrupt> interrupt = interrupt_;
    const PreviewClipJob::Settings settings{
        *composition_, *outputURL_, size, videoComposition_->frameRate, isLargePreview, interrupt.get()};
    const EncodingCallback report = onEvent;
    QPointer<ThumbnailPreviewEncoder> self(this);
    const PreviewClipJob::Progress progress = [self, report](double fraction) {
        QMetaObject::invokeMethod(
            self,
            [self, report, fraction] {
                if (self) {
                    self->setProgress(fraction);
                }
                report(EncodingEvent::progressed(fraction));
            },
            Qt::QueuedConnection);
    };
    const std::function<bool()> work = [settings, progress, interrupt] {
        PreviewClipJob::run(settings, progress);
        return true;
    };
    QCoro::Task<bool> written = offMainThread(work);
    co_await std::move(written);
    // The progress posted by the worker comes before the end.
    if (self) {
        QCoreApplication::sendPostedEvents(self);
    }
}

QCoro::Task<void> ThumbnailPreviewEncoder::encodePreview(const MediaAsset& asset, const QString& outputPath,
                                                         double startTime, const QSize& size,
                                                         bool isLargePreview, const EncodingCallback& onEvent)
{
    const MediaAsset movie = asset;
    const double start = startTime;
    const QSize clipSize = size;
    const bool large = isLargePreview;
    const EncodingCallback report = onEvent;
    asset_ = movie;
    outputURL_ = outputPath;
    setIsEncoding(true);
    setProgress(0);
    error_.reset();
    emit errorChanged();

    const QPointer<ThumbnailPreviewEncoder> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<MediaTimeRange> windowed = previewTimeRange(movie, start, large);
        const MediaTimeRange window = co_await std::move(windowed);
        QCoro::Task<std::pair<MediaAsset, PreviewVideoComposition>> composed =
            makePreviewComposition(movie, window, large);
        const std::pair<MediaAsset, PreviewVideoComposition> made = co_await std::move(composed);
        if (!self) {
            co_return;
        }
        composition_ = made.first;
        videoComposition_ = made.second;
        QCoro::Task<void> exported = exportPreview(clipSize, large, report);
        co_await std::move(exported);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        error_ = EncodingFailure::from(failure);
        emit errorChanged();
        setIsEncoding(false);
        report(EncodingEvent::failed(*error_));
        std::rethrow_exception(failure);
    }
    setIsEncoding(false);
    report(EncodingEvent::completed());
}
