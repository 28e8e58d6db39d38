#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// Colours as six-digit hexadecimal texts: red, green and blue, upper case, no "#" and no alpha.

// Reads "#ff8000", "0xFF8000", "ABC" (repeated to ABCABC), "F" (FFFFFF) or "80FF0040" (with alpha);
// surrounding whitespace is ignored. Anything that is not a whole hexadecimal colour text gives none.
std::optional<QColor> colorFromHexString(const QString& text);

// The colour's red, green and blue; none for an invalid colour.
std::optional<QString> hexString(const QColor& color);

// The first three components, each clamped to 0...1; none for fewer than three. A fourth is ignored.
std::optional<QString> hexString(const QList<float>& components);
