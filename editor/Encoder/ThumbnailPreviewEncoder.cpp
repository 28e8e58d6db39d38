#include "ThumbnailPreviewEncoder.h"

#include "MediaInterrupt.h"
#include "PreviewClipJob.h"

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

QCoro::Task<void> ThumbnailPreviewEncoder::encodePreview(const MediaAsset& asset, const QString& outputPath,
                                                         double startTime, const QSize& size,
                                                         bool isLargePreview, const EncodingCallback& onEvent)
{
    interrupt_ = std::make_shared<MediaInterrupt>();
    const std::shared_ptr<MediaInterrupt> interrupt = interrupt_;
    const PreviewClipJob::Settings settings{asset, outputPath,     startTime,
                                            size,  isLargePreview, interrupt.get()};
    const EncodingCallback report = onEvent;
    setIsEncoding(true);
    setProgress(0);
    error_.reset();
    emit errorChanged();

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
    auto failure = std::make_shared<std::exception_ptr>();
    QFuture<void> work = QtConcurrent::run([settings, progress, failure, interrupt] {
        try {
            PreviewClipJob::run(settings, progress);
        } catch (...) {
            *failure = std::current_exception();
        }
    });
    co_await work;
    // The progress posted by the worker comes before the end.
    QCoreApplication::sendPostedEvents(this);
    if (*failure) {
        error_ = EncodingFailure::from(*failure);
        emit errorChanged();
        setIsEncoding(false);
        report(EncodingEvent::failed(*error_));
        std::rethrow_exception(*failure);
    }
    setIsEncoding(false);
    report(EncodingEvent::completed());
}
