#pragma once

// A part of a movie's timeline in seconds: `start` up to, not including, `start + duration`.
struct MediaTimeRange {
    double start = 0;
    double duration = 0;

    double end() const { return start + duration; }
};
