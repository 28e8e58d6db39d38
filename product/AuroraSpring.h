#pragma once

// The spring that carries an aurora band to its next place: mass 10/speed, damping 30/speed, stiffness
// 100, from rest, cut off after 1/speed seconds (the band then holds where it is until the next step).
struct AuroraSpring {
    double mass = 0;
    double damping = 0;
    double stiffness = 100;
    double duration = 0; // seconds

    static AuroraSpring forSpeed(double speed);

    // The part of the starting distance to the target still left after `seconds`, which are taken within
    // 0 ... duration: 1 at the start; negative while an underdamped spring overshoots.
    double remaining(double seconds) const;
    // A bound on |remaining| from `seconds` on, for ever: once it times the travel is below half a
    // pixel, the band no longer moves visibly.
    double envelope(double seconds) const;

private:
    double naturalFrequency() const;
    double dampingRatio() const;
};
