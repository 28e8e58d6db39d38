#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

// Qt's animation clock moved by hand, so a test can look at an animation at an exact moment.
class SteppingAnimationDriver : public QAnimationDriver {
public:
    SteppingAnimationDriver() { install(); }
    ~SteppingAnimationDriver() override { uninstall(); }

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
};
