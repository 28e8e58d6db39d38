#pragma once

#include "CardParallax.h"

#include <QColor>
#include <QMatrix4x4>
#include <QPointF>
#include <QSizeF>
#include <optional>

// Every effect of a hovered card as a function of its parallax, hover flag, hover location (card
// coordinates, origin top-left) and size. "Active" is: a parallax and the flag.
struct CardHoverEffects {
    std::optional<CardParallax> parallax;
    bool isHovered = false;
    std::optional<QPointF> location;
    QSizeF size;

    bool isActive() const { return parallax && isHovered; }
    // Each within -1...1; (0, 0) without a location or before the size is known.
    QPointF normalizedHoverOffset() const;
    double rotationXDegrees() const;
    double rotationYDegrees() const;
    double liftScale() const;
    QColor liftShadowColor() const;
    double shadowRadius() const;
    double shadowYOffset() const;
    QPointF foregroundOffset() const;
    bool showsSpecular() const { return isActive(); }
    // The highlight's centre in the card's unit space and its radius in points.
    QPointF specularCentre() const;
    double specularRadius() const;
    double specularOpacity() const { return isActive() ? parallax->specularOpacity : 0; }
    double borderOpacity() const { return isHovered ? 0.247059 : 0.147059; }

    // The tilt about the x axis, then the y axis, each about the centre with the parallax's perspective,
    // then the lift about the centre: T(c)·S·T(−c) · T(c)·P·Ry·T(−c) · T(c)·P·Rx·T(−c), where P(3,2) is
    // −perspective / max(w, h); the depth row is flattened away.
    static QMatrix4x4 transform(const QSizeF& size, double rotationXDegrees, double rotationYDegrees,
                                double perspective, double scale);
};
