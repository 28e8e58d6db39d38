#pragma once

#include <QStringList>

// A watch on the system's wallpaper files: once started, it calls its handler on the main thread
// after a burst of changes has been quiet for its debounce interval.
class WallpaperFileMonitoring {
public:
    virtual ~WallpaperFileMonitoring() = default;

    // Replaces the watched locations.
    virtual void startMonitoring(const QStringList& paths) = 0;
};
