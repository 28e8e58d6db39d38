#include "WheelBench.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>

namespace {

// Pixels per wheel event and events per second: 2,400 points a second.
constexpr int stepPixels = 40;
constexpr int stepMilliseconds = 16;

long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

double percentile(QList<double> values, double fraction)
{
    if (values.isEmpty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min<qsizetype>(values.size() - 1, qsizetype(fraction * double(values.size())))];
}

} // namespace

WheelBench::WheelBench(QQuickWindow& window, double seconds)
    : QObject(&window), window_(window), seconds_(seconds)
{
    connect(&window_, &QQuickWindow::frameSwapped, this, [this] {
        if (sinceFrame_.isValid()) {
            frameTimes_.append(double(sinceFrame_.nsecsElapsed()) / 1e6);
        }
        sinceFrame_.start();
        if (QQuickItem* root = window_.contentItem()->childItems().value(0)) {
            largestDelegates_ = std::max(largestDelegates_, root->property("liveDelegates").toInt());
        }
    });
    connect(&ticks_, &QTimer::timeout, this, &WheelBench::step);
    ticks_.setTimerType(Qt::PreciseTimer);
    ticks_.start(stepMilliseconds);
    clock_.start();
    startedAt_ = QDateTime::currentMSecsSinceEpoch();
}

void WheelBench::step()
{
    if (clock_.elapsed() >= qint64(seconds_ * 1000)) {
        finish();
        return;
    }
    // Turn when the page stops moving at either end.
    QQuickItem* root = window_.contentItem()->childItems().value(0);
    const double contentY = root ? root->property("scrollPosition").toDouble() : 0;
    stalledSteps_ = contentY == lastContentY_ ? stalledSteps_ + 1 : 0;
    if (stalledSteps_ > 3) {
        direction_ = -direction_;
        stalledSteps_ = 0;
    }
    lastContentY_ = contentY;
    const QPointF centre(window_.width() / 2.0, window_.height() / 2.0);
    const Qt::ScrollPhase phase = began_ ? Qt::ScrollUpdate : Qt::ScrollBegin;
    began_ = true;
    QWheelEvent event(centre, window_.mapToGlobal(centre), QPoint(0, direction_ * stepPixels),
                      QPoint(0, direction_ * stepPixels * 3), Qt::NoButton, Qt::NoModifier, phase, false);
    // The window drops a wheel event whose timestamp repeats the previous one's.
    event.setTimestamp(quint64(clock_.elapsed()) + 1);
    QCoreApplication::sendEvent(&window_, &event);
}

void WheelBench::finish()
{
    ticks_.stop();
    std::printf("frames %lld p50 %.2f p95 %.2f p99 %.2f hwm %ld delegates %d\n",
                qlonglong(frameTimes_.size()), percentile(frameTimes_, 0.5), percentile(frameTimes_, 0.95),
                percentile(frameTimes_, 0.99), peakResidentKiB(), largestDelegates_);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}
