/*
 * Computes an avatar's ring sizes, pulse, rotation and dots from a tier, a size and a time in
 * seconds. The static functions do the maths without touching the object; the setters store an
 * input and notify only when it changes. tick feeds the clock's time through setSeconds.
 */
#include "TieredAvatarGeometry.h"

#include "Clock.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <numbers>

TieredAvatarGeometry::TieredAvatarGeometry(QObject* parent) : QObject(parent), clock_(&Clock::system()) {}

TieredAvatarGeometry::Style TieredAvatarGeometry::style(Tier tier)
{
    switch (tier) {
    case Tier::bronze:
        return {30, false, 2.5, 0, 0, false, false, 0, 2, 0, 2.0, 0.3};
    case Tier::silver:
        return {24, false, 2.5, 0.25, 4, false, true, 2, 3, 0, 2.5, 0.4};
    case Tier::gold:
        return {18, true, 3.0, 0.5, 6, true, false, 2, 4, 3, 3.0, 0.5};
    case Tier::platinum:
        return {14, true, 3.0, 0.5, 6, true, true, 3, 5, 4, 3.5, 0.6};
    case Tier::diamond:
        return {10, true, 3.5, 0.5, 6, true, true, 4, 6, 5, 4.0, 0.7};
    }
    return style(Tier::bronze);
}

double TieredAvatarGeometry::secondsSinceReferenceDate(const QDateTime& date)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return double(reference.msecsTo(date)) / 1000.0;
}

double TieredAvatarGeometry::pulse(Tier tier, double seconds)
{
    // Swings between 0.975 and 1.025, one cycle in about 9 seconds.
    return style(tier).pulses ? 1 + 0.025 * std::sin(0.7 * seconds) : 1.0;
}

double TieredAvatarGeometry::rotation(Tier tier, double seconds)
{
    // Gold turns once in 18 seconds, so 45 seconds give 2.5 turns, or 900 degrees. fmod keeps the
    // sign: -9 seconds give -0.5, lifted to 3.5 below.
    double turns = std::fmod(seconds / style(tier).turnPeriod, 4.0);
    if (turns < 0) {
        turns += 4.0; // a clock before the reference date
    }
    return 360 * turns;
}

double TieredAvatarGeometry::mainRingFrame(Tier tier, double size)
{
    // Leaves a gap of 1 between picture and ring: at size 80, bronze gives 87, a ring from radius
    // 41 to 43.5.
    return size + 2 * style(tier).ringLineWidth + 2;
}

double TieredAvatarGeometry::outerRingFrame(Tier tier, double size)
{
    return size + 2 * style(tier).ringLineWidth + 10;
}

QList<TieredAvatarGeometry::Dot> TieredAvatarGeometry::dots(Tier tier, double size, double rotationDegrees)
{
    const Style s = style(tier);
    const QList<QColor> colors = ProfileTier::colors(tier);
    const double theta = rotationDegrees * std::numbers::pi / 180;
    // The outer orbit runs backwards. Over the four turns of a rotation cycle the orbits make 5, 4
    // and 3 whole turns, so nothing jumps at the wrap.
    const struct {
        int count;
        double angleOffset;
        double radius;
        double diameter;
    } orbits[] = {
        {s.innerDots, 1.25 * theta, size / 2 + 2, 0.5 * s.dotSize},
        {s.mainDots, theta, size / 2 + 12, s.dotSize},
        {s.outerDots, -0.75 * theta, size / 2 + 22, 0.7 * s.dotSize},
    };
    QList<Dot> result;
    for (const auto& orbit : orbits) {
        for (int i = 0; i < orbit.count; ++i) {
            // An orbit without dots never gets here, so the count is not zero.
            const double share = 2 * std::numbers::pi * i / orbit.count;
            const double phi = orbit.angleOffset + share;
            result.append({QPointF(orbit.radius * std::cos(phi), orbit.radius * std::sin(phi)), orbit.diameter,
                           colors[i % colors.size()], s.dotOpacity + 0.2 * std::sin(share + 2 * theta)});
        }
    }
    return result;
}

void TieredAvatarGeometry::setTierValue(int tier)
{
    const std::optional<Tier> known = ProfileTier::fromRaw(tier);
    // An unknown value leaves the current tier in place.
    if (known && *known != tier_) {
        tier_ = *known;
        emit styleChanged();
        emit geometryChanged();
    }
}

void TieredAvatarGeometry::setSize(double size)
{
    if (size != size_) {
        size_ = size;
        emit styleChanged();
        emit geometryChanged();
    }
}

void TieredAvatarGeometry::setSeconds(double seconds)
{
    if (seconds != seconds_) {
        seconds_ = seconds;
        emit geometryChanged();
    }
}

void TieredAvatarGeometry::tick()
{
    setSeconds(secondsSinceReferenceDate(clock_->now()));
}
