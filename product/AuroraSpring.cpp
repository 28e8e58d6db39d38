#include "AuroraSpring.h"

#include <algorithm>
#include <cmath>

namespace {

// Ratios this close to 1 take the critically damped form, whose two roots the other forms would divide by.
constexpr double criticalTolerance = 1e-9;

} // namespace

AuroraSpring AuroraSpring::forSpeed(double speed)
{
    return {10.0 / speed, 30.0 / speed, 100.0, 1.0 / speed};
}

double AuroraSpring::naturalFrequency() const
{
    return std::sqrt(stiffness / mass);
}

double AuroraSpring::dampingRatio() const
{
    return damping / (2.0 * std::sqrt(stiffness * mass));
}

double AuroraSpring::remaining(double seconds) const
{
    const double t = std::clamp(seconds, 0.0, duration);
    const double omega = naturalFrequency();
    const double zeta = dampingRatio();
    if (std::abs(zeta - 1.0) < criticalTolerance) {
        return (1.0 + omega * t) * std::exp(-omega * t);
    }
    if (zeta < 1.0) {
        const double damped = omega * std::sqrt(1.0 - zeta * zeta);
        return std::exp(-zeta * omega * t) *
               (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    }
    const double root = std::sqrt(zeta * zeta - 1.0);
    const double fast = -omega * (zeta + root);
    const double slow = -omega * (zeta - root);
    return (fast * std::exp(slow * t) - slow * std::exp(fast * t)) / (fast - slow);
}

double AuroraSpring::envelope(double seconds) const
{
    const double t = std::max(seconds, 0.0);
    const double zeta = dampingRatio();
    if (zeta < 1.0 - criticalTolerance) {
        return std::exp(-zeta * naturalFrequency() * t) / std::sqrt(1.0 - zeta * zeta);
    }
    // Critically and over-damped springs approach the target without overshoot.
    const AuroraSpring uncut{mass, damping, stiffness, std::max(duration, t)};
    return std::abs(uncut.remaining(t));
}
