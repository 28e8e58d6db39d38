#pragma once

#include "MediaTimeRange.h"

#include <QString>
#include <optional>

// A movie the encoder works on: a file, or a composition of one part of it (as a trim makes).
struct MediaAsset {
    QString path;
    std::optional<MediaTimeRange> range;

    bool isComposition() const { return range.has_value(); }
    // Equal by value: the same file, and the same range to the bit.
    bool operator==(const MediaAsset& other) const
    {
        return path == other.path && range.has_value() == other.range.has_value() &&
               (!range || (range->start == other.range->start && range->duration == other.range->duration));
    }
};
