#pragma once

#include "RawEnumeration.h"

#include <QColor>

// The colours the Browse page filters by; the raw values are the case names.
enum class FilterColor { red, orange, yellow, green, teal, blue, purple, pink, brown, black, white };

template <> struct EnumerationCases<FilterColor> {
    static constexpr std::array values{FilterColor::red,    FilterColor::orange, FilterColor::yellow,
                                       FilterColor::green,  FilterColor::teal,   FilterColor::blue,
                                       FilterColor::purple, FilterColor::pink,   FilterColor::brown,
                                       FilterColor::black,  FilterColor::white};
};

QString toRaw(FilterColor color);
// "Red", "Orange", ...
QString displayName(FilterColor color);
// The swatch colour; black and white are greys (0.15 and 0.9) so that both read on either background.
QColor displayColor(FilterColor color);
// "Filter by teal tones".
QString helpText(FilterColor color);
