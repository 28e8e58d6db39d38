#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The archive as one file for a problem report: a file name, its media type and its bytes.
struct WallpaperDiagnosticsAttachment {
    QString filename;
    std::optional<QString> contentType;
    QByteArray data;

    bool operator==(const WallpaperDiagnosticsAttachment&) const = default;
};
