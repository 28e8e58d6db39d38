#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// How far a hovered card tilts, lifts and shines. Equal when every field is (a field that is not a
// number is never equal).
struct CardParallax {
    Q_GADGET
    QML_VALUE_TYPE(cardParallax)
    Q_PROPERTY(double maxTiltDegrees MEMBER maxTiltDegrees)
    Q_PROPERTY(double perspective MEMBER perspective)
    Q_PROPERTY(double foregroundDepth MEMBER foregroundDepth)
    Q_PROPERTY(double specularOpacity MEMBER specularOpacity)
    Q_PROPERTY(double liftScale MEMBER liftScale)
    Q_PROPERTY(double shadowRadius MEMBER shadowRadius)
    Q_PROPERTY(double shadowYOffset MEMBER shadowYOffset)
    Q_PROPERTY(double shadowOpacity MEMBER shadowOpacity)

public:
    double maxTiltDegrees = 10;
    double perspective = 0.5;
    double foregroundDepth = 8;
    double specularOpacity = 0.1;
    double liftScale = 1.05;
    double shadowRadius = 28;
    double shadowYOffset = 18;
    double shadowOpacity = 0.45;

    // The wallpaper cards' look.
    static const CardParallax& appCardPreset();

    bool operator==(const CardParallax&) const = default;
};
