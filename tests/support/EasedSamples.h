#pragma once

#include <QEasingCurve>
#include <QList>
#include <algorithm>
#include <cmath>
#include <utility>

// Samples of an animation stepped by hand: milliseconds since the change that started it, and the fraction
// of the way it had gone then.
using EasedSamples = QList<std::pair<double, double>>;

// Whether the samples lie on `curve` over `duration` milliseconds for one start of the animation within a
// frame of the change (a stepped clock places it there), each within 0.004 of the way.
inline bool liesOnCurve(const EasedSamples& samples, const QEasingCurve& curve, double duration, int frame)
{
    for (double lag = -frame; lag <= frame; lag += 0.25) {
        const bool fits =
            std::all_of(samples.begin(), samples.end(), [&](const std::pair<double, double>& sample) {
                const double elapsed = std::clamp(sample.first - lag, 0.0, duration);
                return std::abs(sample.second - curve.valueForProgress(elapsed / duration)) <= 0.004;
            });
        if (fits) {
            return true;
        }
    }
    return false;
}
