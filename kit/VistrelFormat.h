#pragma once

#include "RawEnumeration.h"

#include <utility>

// Standard or ultrawide, from a vistrel's aspect ratio. No record stores it.
enum class VistrelFormat { standard, ultrawide };

template <> struct EnumerationCases<VistrelFormat> {
    static constexpr std::array values{VistrelFormat::standard, VistrelFormat::ultrawide};
};

// From this ratio of width to height up, a vistrel is ultrawide.
inline constexpr double ultrawideThreshold = 2.2;

// "Standard", "Ultrawide"; also the title.
QString toRaw(VistrelFormat format);
QString title(VistrelFormat format);
QString subtitle(VistrelFormat format);
QString symbol(VistrelFormat format);
std::pair<double, double> aspectRatioRange(VistrelFormat format);
bool isUltrawide(double aspectRatio);
// Width over height as given; nothing when either side is below 1.
std::optional<VistrelFormat> formatForSize(qint64 width, qint64 height);
