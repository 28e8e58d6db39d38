/*
 * Times the redraws of the video items in one window so that slower clips draw together with the
 * fastest one. Each call of frameArrived first updates that clip's smoothed interval, then either
 * marks the clip as waiting or draws it and flushes all waiting clips through endWait. One
 * single-shot timer, shared by all waiting clips, reaches the same endWait when the faster clip's
 * frame fails to come.
 */
#include "VideoRenderItemPacer.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

// Frames further apart than this are a clip starting again, not its rate.
constexpr qint64 longestInterval = 1000;
// A clip at three quarters of the other's interval or more counts as just as fast: neither waits.
constexpr double clearlyFaster = 0.75;
const QString pacerName = QStringLiteral("videoRenderItemPacer");

} // namespace

VideoRenderItemPacer::VideoRenderItemPacer(Now now, Draw draw, QObject* parent)
    : QObject(parent), now_(std::move(now)), draw_(std::move(draw)), timer_(new QTimer(this))
{
    if (!now_) {
        now_ = [clock = std::make_shared<QElapsedTimer>()] {
            if (!clock->isValid()) {
                clock->start();
            }
            return clock->elapsed();
        };
    }
    if (!draw_) {
        draw_ = [](QQuickItem* item) { item->update(); };
    }
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &VideoRenderItemPacer::endWait);
}

VideoRenderItemPacer& VideoRenderItemPacer::of(QQuickWindow& window)
{
    VideoRenderItemPacer* pacer = existing(window);
    if (!pacer) {
        pacer = new VideoRenderItemPacer({}, {}, &window);
        // The name is what existing() searches for: without it each call of of() would add another
        // pacer to the window.
        pacer->setObjectName(pacerName);
    }
    return *pacer;
}

VideoRenderItemPacer* VideoRenderItemPacer::existing(QQuickWindow& window)
{
    return window.findChild<VideoRenderItemPacer*>(pacerName, Qt::FindDirectChildrenOnly);
}

void VideoRenderItemPacer::frameArrived(QQuickItem* item)
{
    const qint64 now = now_();
    Clip& clip = clips_[item];
    // Null for an entry just inserted by operator[], and also for one whose item was destroyed and
    // whose address a new item now has: both start without a rate.
    if (!clip.item) {
        clip = Clip{item, now, 0, false};
    } else {
        const qint64 gap = now - clip.lastFrame;
        // The first usable gap is taken whole, later ones count a quarter: at 40 ms, a gap of 20
        // gives (3 * 40 + 20) / 4 = 35.
        clip.interval = gap <= 0 || gap > longestInterval ? 0
                        : clip.interval == 0              ? gap
                                                          : (3 * clip.interval + gap) / 4;
        clip.lastFrame = now;
    }
    if (clip.waiting) {
        return;
    }
    if (const std::optional<qint64> faster = fasterInterval(item, clip, now)) {
        clip.waiting = true;
        // A running timer is not restarted, so clips that join later share the first one's
        // deadline and cannot push it back.
        if (!timer_->isActive()) {
            timer_->start(int(*faster));
        }
        return;
    }
    draw_(item);
    endWait();
}

std::optional<qint64> VideoRenderItemPacer::fasterInterval(const QQuickItem* item, const Clip& clip,
                                                           qint64 now) const
{
    if (clip.interval == 0) {
        return std::nullopt;
    }
    std::optional<qint64> fastest;
    for (auto other = clips_.cbegin(); other != clips_.cend(); ++other) {
        const Clip& candidate = other.value();
        // A clip that missed two of its frames has stopped, or never played.
        const bool playing = candidate.interval > 0 && now - candidate.lastFrame <= 2 * candidate.interval;
        if (other.key() != item && candidate.item && playing &&
            double(candidate.interval) < clearlyFaster * double(clip.interval) &&
            (!fastest || candidate.interval < *fastest)) {
            fastest = candidate.interval;
        }
    }
    return fastest;
}

void VideoRenderItemPacer::remove(QQuickItem* item)
{
    clips_.remove(item);
}

bool VideoRenderItemPacer::isWaiting(QQuickItem* item) const
{
    return clips_.value(item).waiting;
}

std::optional<int> VideoRenderItemPacer::waitMilliseconds() const
{
    return timer_->isActive() ? std::optional(timer_->interval()) : std::nullopt;
}

void VideoRenderItemPacer::endWait()
{
    timer_->stop();
    // draw_ runs while clips_ is being iterated, so it must not call frameArrived or remove. The
    // flag is cleared even for a destroyed item, whose draw is skipped.
    for (Clip& clip : clips_) {
        if (std::exchange(clip.waiting, false) && clip.item) {
            draw_(clip.item);
        }
    }
}
