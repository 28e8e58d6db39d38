#pragma once

#include "Clock.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <memory>

// Fades a window's opacity on a clock, in small steps with an ease-in-ease-out curve. Fading in shows
// a hidden window first; fading out hides it once it has reached 0. The opacity is the window
// manager's (_NET_WM_WINDOW_OPACITY): without a compositor the window only appears and disappears.
class WindowFade : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 stepMilliseconds = 25;

    WindowFade(QWindow& window, Clock& clock, QObject* parent = nullptr);

    double alpha() const { return alpha_; }
    // At once, ending a running fade.
    void setAlpha(double alpha);
    // Nothing when the window is shown at full opacity.
    void fadeIn(qint64 durationMilliseconds);
    // Nothing unless the window is shown with an opacity above 0.
    void fadeOut(qint64 durationMilliseconds);
    bool isFading() const { return bool(step_); }

private:
    void start(double target, qint64 durationMilliseconds);
    void scheduleStep();
    void apply(double alpha);

    QPointer<QWindow> window_;
    Clock& clock_;
    double alpha_ = 1.0;
    double from_ = 0.0;
    double target_ = 0.0;
    qint64 startedAt_ = 0;
    qint64 duration_ = 0;
    std::unique_ptr<ScheduledCall> step_;
};
