#pragma once

#include "BundleInfo.h"

#include <QString>
#include <optional>

// Reads the bundles of other programs, whose files nobody vouches for: Info.plist is read only as a
// regular file under 1 MiB.
class BundleReader {
public:
    BundleReader() = delete;

    static constexpr qint64 maximumInfoSize = 1024 * 1024;

    // The "<Name>.app" folder of an executable at "<Name>.app/Contents/MacOS/<file>"; none elsewhere.
    static std::optional<QString> bundlePath(const QString& executablePath);
    // None when the bundle has no Info.plist it may read; a damaged one gives empty fields.
    static std::optional<BundleInfo> info(const QString& bundlePath);
    static std::optional<QString> bundleIdentifier(const QString& bundlePath);
    // "CFBundleName" when it is text.
    static std::optional<QString> bundleName(const QString& bundlePath);
};
