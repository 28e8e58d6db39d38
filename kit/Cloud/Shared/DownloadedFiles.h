#pragma once

#include "CloudRecord.h"

#include <QStringList>
#include <optional>

// The local files of one downloaded vistrel: copies that belong to the caller.
struct DownloadedFiles {
    CloudRecord record; // the "Vistrel" record as fetched
    // Local file paths.
    QString thumbnailURL;
    QString assetURL; // the video
    std::optional<QString> largeThumbnailURL;
    std::optional<QString> previewURL;
    std::optional<QString> largePreviewURL;
};
