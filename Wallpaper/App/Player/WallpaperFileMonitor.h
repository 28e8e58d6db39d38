#pragma once

#include "Clock.h"
#include "WallpaperFileMonitoring.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <functional>
#include <memory>

// Watches the system wallpaper files and their folders; after a change it waits until no further
// change has come for the debounce interval, then calls the handler once on the main thread. A file
// that is deleted or replaced is watched again once it is back.
class WallpaperFileMonitor : public QObject, public WallpaperFileMonitoring {
    Q_OBJECT
public:
    WallpaperFileMonitor(double debounceSeconds, std::function<void()> handler,
                         Clock& clock = Clock::system());

    void startMonitoring(const QStringList& paths) override;

private:
    void changed();
    void rearm();

    qint64 debounceMilliseconds_;
    std::function<void()> handler_;
    Clock& clock_;
    QFileSystemWatcher watcher_;
    QStringList paths_;
    std::unique_ptr<ScheduledCall> debounce_;
};
