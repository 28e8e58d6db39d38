#pragma once

#include <QString>

// One system wallpaper folder that the diagnostics examine.
struct DiagnosticRoot {
    // "home-directory" or "users-username"; also the folder of this root's copies in the archive.
    QString label;
    // A folder ending in "Library/Application Support/com.apple.wallpaper".
    QString rootPath;
    // The folder under the current user's own home directory.
    bool isRealHomeRoot = false;

    bool operator==(const DiagnosticRoot&) const = default;
};
