#include "DampedSpring.h"

#include <cmath>
#include <numbers>

namespace {

// Integration steps of at most a millisecond keep the semi-implicit integration close to the exact
// motion at any frame rate.
constexpr double maximumStepSeconds = 0.001;
constexpr double settleFraction = 0.001;

} // namespace

DampedSpring::DampedSpring(QObject* parent) : QAbstractAnimation(parent) {}

DampedSpring::DampedSpring(double response, double dampingFraction, QObject* parent)
    : QAbstractAnimation(parent), response_(response), dampingFraction_(dampingFraction)
{
}

double DampedSpring::angularFrequency() const
{
    return 2.0 * std::numbers::pi / std::max(response_, 1e-6);
}

double DampedSpring::stiffness() const
{
    return angularFrequency() * angularFrequency();
}

double DampedSpring::damping() const
{
    return 2.0 * dampingFraction_ * angularFrequency();
}

void DampedSpring::setValue(double value)
{
    stop();
    const bool changed = value_ != value || velocity_ != 0.0;
    value_ = value;
    velocity_ = 0.0;
    if (changed) {
        emit valueChanged();
    }
}

void DampedSpring::setTarget(double target)
{
    if (target_ == target && state() == Running) {
        return;
    }
    const bool changed = target_ != target;
    target_ = target;
    travel_ = std::abs(target_ - value_);
    if (changed) {
        emit targetChanged();
    }
    if (isSettled()) {
        if (value_ != target_ || velocity_ != 0.0) {
            value_ = target_;
            velocity_ = 0.0;
            emit valueChanged();
        }
        return;
    }
    lastTime_ = 0;
    if (state() == Running) {
        setCurrentTime(0);
    } else {
        start();
    }
}

void DampedSpring::setResponse(double seconds)
{
    if (response_ != seconds) {
        response_ = seconds;
        emit parametersChanged();
    }
}

void DampedSpring::setDampingFraction(double fraction)
{
    if (dampingFraction_ != fraction) {
        dampingFraction_ = fraction;
        emit parametersChanged();
    }
}

void DampedSpring::updateCurrentTime(int currentTime)
{
    const double elapsed = (currentTime - lastTime_) / 1000.0;
    lastTime_ = currentTime;
    if (elapsed <= 0.0) {
        return;
    }
    advance(elapsed);
    if (isSettled()) {
        value_ = target_;
        velocity_ = 0.0;
        emit valueChanged();
        stop();
        emit settled();
        return;
    }
    emit valueChanged();
}

void DampedSpring::advance(double seconds)
{
    const double k = stiffness();
    const double c = damping();
    const int steps = int(std::ceil(seconds / maximumStepSeconds));
    const double step = seconds / steps;
    for (int i = 0; i < steps; ++i) {
        const double acceleration = -k * (value_ - target_) - c * velocity_;
        velocity_ += acceleration * step;
        value_ += velocity_ * step;
    }
}

bool DampedSpring::isSettled() const
{
    const double tolerance = settleFraction * travel_;
    return std::abs(value_ - target_) <= tolerance && std::abs(velocity_) * response_ <= tolerance;
}
