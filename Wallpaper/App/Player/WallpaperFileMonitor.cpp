#include "WallpaperFileMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

WallpaperFileMonitor::WallpaperFileMonitor(double debounceSeconds, std::function<void()> handler,
                                           Clock& clock)
    : debounceMilliseconds_(qint64(std::llround(debounceSeconds * 1000))), handler_(std::move(handler)),
      clock_(clock)
{
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &WallpaperFileMonitor::changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &WallpaperFileMonitor::changed);
}

void WallpaperFileMonitor::startMonitoring(const QStringList& paths)
{
    if (!watcher_.files().isEmpty()) {
        watcher_.removePaths(watcher_.files());
    }
    if (!watcher_.directories().isEmpty()) {
        watcher_.removePaths(watcher_.directories());
    }
    paths_.clear();
    for (const QString& path : paths) {
        const QString clean = QDir::cleanPath(path);
        paths_ << clean << QFileInfo(clean).absolutePath();
    }
    paths_.removeDuplicates();
    rearm();
}

void WallpaperFileMonitor::rearm()
{
    const QStringList watched = watcher_.files() + watcher_.directories();
    for (const QString& path : paths_) {
        if (!watched.contains(path) && QFileInfo::exists(path)) {
            watcher_.addPath(path);
        }
    }
}

void WallpaperFileMonitor::changed()
{
    // A file written by rename is a new file: watch it again.
    rearm();
    debounce_ = clock_.schedule(debounceMilliseconds_, this, [this] {
        if (handler_) {
            handler_();
        }
    });
}
