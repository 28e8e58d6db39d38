#pragma once

#include "WallpaperDiagnosticsCollector.h"

#include <QString>

// The developer command that writes the diagnostics archive to a file without showing a window.
class WallpaperDiagnosticsCommand {
public:
    WallpaperDiagnosticsCommand() = delete;

    // Collects the archive and writes it to `outputPath`; prints the archive's path and returns 0, or
    // prints the error and returns 1. Needs a running application object for its event loop.
    static int run(const QString& outputPath,
                   const WallpaperDiagnosticsCollector::Environment& environment = {});
};
