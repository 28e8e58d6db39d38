#pragma once

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <sys/resource.h>

// How the scene benchmarks measure a window that is shown: the process's CPU seconds over a number of
// seconds after one second of settling, with the frames drawn meanwhile.
namespace ShownSceneRun {

inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Hands `report` the CPU seconds and frames of `seconds` that start one second from now, then quits.
inline void measure(QQuickWindow& window, double seconds, std::function<void(double cpu, int frames)> report)
{
    const auto frames = std::make_shared<int>(0);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [frames] { ++*frames; });
    QTimer::singleShot(1000, &window, [&window, seconds, frames, report = std::move(report)] {
        const double startedAt = cpuSeconds();
        *frames = 0;
        QTimer::singleShot(int(seconds * 1000), &window, [startedAt, frames, report] {
            report(cpuSeconds() - startedAt, *frames);
            QCoreApplication::quit();
        });
    });
}

} // namespace ShownSceneRun
