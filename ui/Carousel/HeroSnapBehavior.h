#pragma once

// Where a horizontal scroll of the hero track comes to rest: the leading edge of a cell at most one cell away
// from the cell where the gesture began, the neighbour only when the drag went further than `thresholdRatio`
// of the step available in its direction.
struct HeroSnapBehavior {
    double pageWidth = 0;
    long long pageCount = 0;
    double leadingPadding = 0;
    double thresholdRatio = 1.0 / 3.0;

    // The carousel's track for a measured width: cells 0.7 of it (at least 1), centred.
    static HeroSnapBehavior forCarouselWidth(double width, long long pageCount);

    // The resting x for a scroll that began at `startX` and is proposed to end at `proposedX`; the proposal
    // unchanged when there is no cell or no page width.
    double updateTarget(double proposedX, double startX) const;
};

// The scroll position the carousel observes; exact comparison, so any change of the three reaches it.
struct HeroCarouselScrollMetrics {
    double rawX = 0;
    double leadingInset = 0;
    double trailingInset = 0;

    bool operator==(const HeroCarouselScrollMetrics&) const = default;
};
