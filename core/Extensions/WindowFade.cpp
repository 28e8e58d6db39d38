#include "WindowFade.h"

#include "TimingCurves.h"

#include <QGuiApplication>
#include <algorithm>

WindowFade::WindowFade(QWindow& window, Clock& clock, QObject* parent)
    : QObject(parent), window_(&window), clock_(clock), alpha_(window.opacity())
{
}

void WindowFade::apply(double alpha)
{
    alpha_ = alpha;
    // Only X11 windows carry an opacity; elsewhere (tests on the offscreen platform) it is only kept.
    if (window_ && QGuiApplication::platformName() == QLatin1String("xcb")) {
        window_->setOpacity(alpha);
    }
}

void WindowFade::setAlpha(double alpha)
{
    step_.reset();
    apply(alpha);
}

void WindowFade::fadeIn(qint64 durationMilliseconds)
{
    if (!window_ || (window_->isVisible() && alpha_ >= 1.0)) {
        return;
    }
    if (!window_->isVisible()) {
        window_->show();
    }
    start(1.0, durationMilliseconds);
}

void WindowFade::fadeOut(qint64 durationMilliseconds)
{
    if (!window_ || !window_->isVisible() || alpha_ <= 0.0) {
        return;
    }
    start(0.0, durationMilliseconds);
}

void WindowFade::start(double target, qint64 durationMilliseconds)
{
    from_ = alpha_;
    target_ = target;
    startedAt_ = clock_.monotonicMilliseconds();
    duration_ = std::max<qint64>(durationMilliseconds, 1);
    scheduleStep();
}

void WindowFade::scheduleStep()
{
    step_ = clock_.schedule(stepMilliseconds, this, [this] {
        const double progress =
            std::min(1.0, double(clock_.monotonicMilliseconds() - startedAt_) / double(duration_));
        if (progress < 1.0) {
            apply(from_ + (target_ - from_) * TimingCurves::easeInEaseOut().valueForProgress(progress));
            scheduleStep();
            return;
        }
        step_.reset();
        apply(target_);
        if (alpha_ == 0.0 && window_) {
            window_->hide();
        }
    });
}
