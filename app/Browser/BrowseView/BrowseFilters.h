#pragma once

#include "BrowseSortOption.h"
#include "FilterColor.h"
#include "MotionLevel.h"
#include "VistrelCategory.h"
#include "VistrelFormat.h"
#include "VistrelResolution.h"

#include <QList>
#include <QSet>

// The Browse page's six selections: five filter sets (empty: no restriction) and the sort order.
struct BrowseFilters {
    QSet<VistrelCategory> categories = {};
    QSet<VistrelResolution> resolutions = {};
    QSet<VistrelFormat> formats = {};
    QSet<FilterColor> colors = {};
    QSet<MotionLevel> motionLevels = {};
    BrowseSortOption sortOption = BrowseSortOption::mostRecent;

    bool operator==(const BrowseFilters&) const = default;

    bool hasFilter() const;
    // "All Vistrels" without a filter; else one part per chosen set, in the order categories,
    // resolutions, formats, colours, motion levels: the value's name, or "3 Categories" and the like.
    QString summary() const;
    // The chosen colours by raw value: black, blue, brown, ... yellow.
    QList<FilterColor> colorDots() const;
};
