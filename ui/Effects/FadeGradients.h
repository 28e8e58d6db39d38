#pragma once

#include <QColor>
#include <QGradientStops>

// The two fixed fades of the view library, from a colour at the centre to another at 85 % of the way.
namespace FadeGradients {

// 18 stops: `from` at the opacities of a stepped table, then `to` at 0.85.
QGradientStops makeFadeGradient(const QColor& from, const QColor& to);
// 33 stops: `from` fading along the curve (0.25, 0.1)–(0.75, 0.9) over 32 steps, then `to` at 0.85.
QGradientStops makeSmoothFadeGradient(const QColor& from, const QColor& to);

} // namespace FadeGradients
