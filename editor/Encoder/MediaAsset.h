#pragma once

#include "MediaTimeRange.h"

#include <QString>
#include <optional>

// A movie the encoder works on: a file, or a composition of one part of it (as a trim makes).
struct MediaAsset {
    QString path;
    std::optional<MediaTimeRange> range;

    bool isComposition() const { return range.has_value(); }
};
