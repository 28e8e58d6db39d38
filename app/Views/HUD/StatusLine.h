#pragma once

#include "PlaybackMode.h"

#include <QVariantMap>

// The second line of a display row: the "repeat" symbol with the mode's title unless the queue plays
// each item once, then the shuffle mark, with a dot between the two when both show. Left out for a
// queue that plays once, unshuffled.
struct StatusLine {
    bool showsMode = false;
    QString modeTitle;
    bool showsDot = false;
    bool showsShuffle = false;

    static StatusLine of(const PlaybackMode& mode, bool isShuffled);

    bool isShown() const { return showsMode || showsShuffle; }
    // For the row views: "shown", "showsMode", "modeTitle", "showsDot", "showsShuffle".
    QVariantMap toVariant() const;

    bool operator==(const StatusLine&) const = default;
};
