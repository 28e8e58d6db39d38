#pragma once

#include "RawEnumeration.h"

#include <QSize>

// The resolution tiers of the catalog, from the smaller side of a video.
enum class VistrelResolution { hd, qhd, fourK, fiveKPlus };

template <> struct EnumerationCases<VistrelResolution> {
    static constexpr std::array values{VistrelResolution::hd, VistrelResolution::qhd,
                                       VistrelResolution::fourK, VistrelResolution::fiveKPlus};
};

// "HD", "QHD", "4K", "5K+"; also the title and the identity.
QString toRaw(VistrelResolution resolution);
QString title(VistrelResolution resolution);
QString subtitle(VistrelResolution resolution);
QString symbol(VistrelResolution resolution);
int sortIndex(VistrelResolution resolution);
// 1280·(index + 1) by 720·(index + 1).
QSize minimumSize(VistrelResolution resolution);
// Whether the smaller side reaches the tier's minimum height.
bool isSatisfied(VistrelResolution resolution, qint64 width, qint64 height);
// The tier of a pair of dimensions: portrait and landscape alike, nothing below 720.
std::optional<VistrelResolution> resolutionForSize(qint64 width, qint64 height);
