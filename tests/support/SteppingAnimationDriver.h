#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QVariantAnimation>

// Qt's animation clock moved by hand, so a test can look at an animation at an exact moment.
class SteppingAnimationDriver : public QAnimationDriver {
public:
    SteppingAnimationDriver()
    {
        install();
        keepRunning_.setDuration(1000);
        keepRunning_.setLoopCount(-1);
        keepRunning_.start();
    }
    ~SteppingAnimationDriver() override
    {
        keepRunning_.stop();
        uninstall();
    }

    // Moves the clock in frames of at most `frame` milliseconds.
    void step(qint64 milliseconds, qint64 frame = 16)
    {
        while (milliseconds > 0) {
            // Animations join the timer on the next turn of the event loop.
            QCoreApplication::processEvents();
            const qint64 delta = std::min(milliseconds, frame);
            elapsed_ += delta;
            milliseconds -= delta;
            advance();
        }
        QCoreApplication::processEvents();
    }
    // Qt reads the time since the driver last started.
    qint64 elapsed() const override { return elapsed_ - startedAt_; }

protected:
    void start() override
    {
        startedAt_ = elapsed_;
        QAnimationDriver::start();
    }

private:
    qint64 elapsed_ = 0;
    qint64 startedAt_ = 0;
    // While only pauses run (a loading shimmer's, between its sweeps), Qt's unified timer stops the driver
    // and keeps time by the wall clock, then takes this clock up again from there: an animation starting
    // then jumped by as much as this clock had fallen behind the wall clock. One endless animation keeps
    // the driver running throughout.
    QVariantAnimation keepRunning_;
};
