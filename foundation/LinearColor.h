#pragma once

#include <QColor>
#include <QColorSpace>
#include <QVector4D>
#include <optional>

// Colours in linear light, for code that computes with them.

// The linear sRGB colour space, made once and shared.
const QColorSpace& sharedLinearSRGB();

// The colour's red, green, blue and alpha in linear sRGB, unclamped; none for an invalid colour.
// Components of an extended-range colour outside 0...1 follow the transfer function mirrored at 0.
std::optional<QVector4D> linearSRGBComponents(const QColor& color);
