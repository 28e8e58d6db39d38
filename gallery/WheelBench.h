#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

class QQuickWindow;

// Drives a window with one scripted stream of wheel events (down at a steady pace, turning at either end) for
// a number of seconds, records the time between swapped frames and the largest count of live delegates that
// the page reports in `liveDelegates`, then prints one line and quits:
// "frames N p50 MS p95 MS p99 MS hwm KIB delegates N".
class WheelBench : public QObject {
    Q_OBJECT

public:
    WheelBench(QQuickWindow& window, double seconds);

private:
    void step();
    void finish();

    QQuickWindow& window_;
    double seconds_;
    QTimer ticks_;
    QElapsedTimer clock_;
    QElapsedTimer sinceFrame_;
    QList<double> frameTimes_;
    int largestDelegates_ = 0;
    int direction_ = -1;
    double lastContentY_ = -1;
    int stalledSteps_ = 0;
    bool began_ = false;
    qint64 startedAt_ = 0;
};
