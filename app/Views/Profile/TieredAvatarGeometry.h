#pragma once

#include "ProfileTier.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

class Clock;
class QDateTime;

// Every layer of a tiered avatar for one frame, closed-form from the time: the phase follows the wall
// clock, so two avatars of one tier turn in step. Angles are in degrees, clockwise from the right.
class TieredAvatarGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tier READ tierValue WRITE setTierValue NOTIFY styleChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY styleChanged)
    // Seconds since 1 January 2001 00:00 UTC.
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY geometryChanged)

    // What the view lays out by; the drawing reads the rest in C++.
    Q_PROPERTY(double mainRingFrame READ mainRingFrame NOTIFY styleChanged)
    Q_PROPERTY(bool hasOuterRing READ hasOuterRing NOTIFY styleChanged)
    Q_PROPERTY(double outerRingFrame READ outerRingFrame NOTIFY styleChanged)

public:
    using Tier = ProfileTier::Tier;

    struct Style {
        double turnPeriod;
        bool pulses;
        double ringLineWidth;
        double shadowOpacity;
        double shadowRadius;
        bool auras;
        bool outerRing;
        int innerDots;
        int mainDots;
        int outerDots;
        double dotSize;
        double dotOpacity;
    };

    struct Dot {
        QPointF offset;
        double diameter = 0;
        QColor color;
        double opacity = 0;
    };

    explicit TieredAvatarGeometry(QObject* parent = nullptr);

    static Style style(Tier tier);
    static double secondsSinceReferenceDate(const QDateTime& date);
    static double pulse(Tier tier, double seconds);
    // Four turns, then back to 0, so every derived angle is a whole number of turns at the wrap.
    static double rotation(Tier tier, double seconds);
    static double mainRingFrame(Tier tier, double size);
    static double outerRingFrame(Tier tier, double size);
    // Inner, main and outer orbits, in that order.
    static QList<Dot> dots(Tier tier, double size, double rotationDegrees);

    int tierValue() const { return int(tier_); }
    void setTierValue(int tier);
    double size() const { return size_; }
    void setSize(double size);
    double seconds() const { return seconds_; }
    void setSeconds(double seconds);
    // The clock that tick() reads; the system clock unless set.
    void setClock(Clock& clock) { clock_ = &clock; }
    // Moves to the clock's time: the view's frame timer calls it.
    Q_INVOKABLE void tick();

    double pulse() const { return pulse(tier_, seconds_); }
    double rotation() const { return rotation(tier_, seconds_); }
    double ringLineWidth() const { return style(tier_).ringLineWidth; }
    double mainRingFrame() const { return mainRingFrame(tier_, size_); }
    double ringShadowOpacity() const { return style(tier_).shadowOpacity; }
    double ringShadowRadius() const { return style(tier_).shadowRadius; }
    bool hasAuras() const { return style(tier_).auras; }
    double wideAuraFrame() const { return 1.5 * size_; }
    double closeAuraFrame() const { return 1.3 * size_; }
    bool hasOuterRing() const { return style(tier_).outerRing; }
    double outerRingFrame() const { return outerRingFrame(tier_, size_); }
    double outerRingStartAngle() const { return 360 - rotation() / 2; }

signals:
    // The tier's or the size's layers: what the time moves notifies geometryChanged alone, so that
    // the shapes drawn from these are not built again every frame.
    void styleChanged();
    void geometryChanged();

private:
    Tier tier_ = Tier::bronze;
    double size_ = 80;
    double seconds_ = 0;
    Clock* clock_;
};
