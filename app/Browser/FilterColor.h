#pragma once

#include "RawEnumeration.h"

// The colours the Browse page filters by; the raw values are the case names.
enum class FilterColor { red, orange, yellow, green, teal, blue, purple, pink, brown, black, white };

template <> struct EnumerationCases<FilterColor> {
    static constexpr std::array values{FilterColor::red,    FilterColor::orange, FilterColor::yellow,
                                       FilterColor::green,  FilterColor::teal,   FilterColor::blue,
                                       FilterColor::purple, FilterColor::pink,   FilterColor::brown,
                                       FilterColor::black,  FilterColor::white};
};

QString toRaw(FilterColor color);
