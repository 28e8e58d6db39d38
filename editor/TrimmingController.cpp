#include "TrimmingController.h"

#include "FrameReader.h"
#include "MediaError.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

// Frames evenly across the range, as PNG data URLs small enough for the strip.
QStringList decodeFilmstrip(const MediaAsset& asset, double duration)
{
    QStringList frames;
    try {
        FrameReader reader(asset.path);
        const double offset = asset.range ? asset.range->start : 0;
        for (int i = 0; i < TrimmingController::filmstripFrames; ++i) {
            const double at = offset + (i + 0.5) * duration / TrimmingController::filmstripFrames;
            const QImage frame = reader.frameAt(at, QSize(160, 90));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            frame.save(&buffer, "PNG");
            frames << QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        }
    } catch (const MediaError&) {
        // A strip is a guide only: without frames the handles still work.
        return {};
    }
    return frames;
}

} // namespace

TrimmingController::TrimmingController(QObject* parent) : QObject(parent) {}

void TrimmingController::begin(const MediaAsset& asset, double duration,
                               std::function<void(Result)> completion)
{
    if (isActive()) {
        finish(Result::cancelButton);
    }
    completion_ = std::move(completion);
    duration_ = std::max(duration, 0.0);
    start_ = 0;
    end_ = duration_;
    filmstrip_.clear();
    emit activeChanged();
    emit selectionChanged();
    emit filmstripChanged();
    loadFilmstrip(asset);
}

void TrimmingController::setStart(double seconds)
{
    const double clamped = std::clamp(seconds, 0.0, std::max(0.0, end_ - minimumLength));
    if (clamped != start_) {
        start_ = clamped;
        emit selectionChanged();
    }
}

void TrimmingController::setEnd(double seconds)
{
    const double clamped = std::clamp(seconds, std::min(duration_, start_ + minimumLength), duration_);
    if (clamped != end_) {
        end_ = clamped;
        emit selectionChanged();
    }
}

void TrimmingController::trim()
{
    finish(Result::okButton);
}

void TrimmingController::cancel()
{
    finish(Result::cancelButton);
}

void TrimmingController::finish(Result result)
{
    if (!completion_) {
        return;
    }
    ++generation_;
    const std::function<void(Result)> completion = std::exchange(completion_, nullptr);
    emit activeChanged();
    completion(result);
}

void TrimmingController::loadFilmstrip(const MediaAsset& asset)
{
    const int generation = ++generation_;
    auto* watcher = new QFutureWatcher<QStringList>(this);
    connect(watcher, &QFutureWatcher<QStringList>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation == generation_) {
            filmstrip_ = watcher->result();
            emit filmstripChanged();
        }
    });
    watcher->setFuture(QtConcurrent::run(&decodeFilmstrip, asset, duration_));
}
