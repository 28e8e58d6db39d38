#pragma once

#include <algorithm>
#include <cmath>

// How the views read the numbers they are given: a value that is not finite counts as 0, an opacity is
// kept within 0...1.
namespace ViewNumbers {

inline double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

inline double opacity(double value)
{
    return std::clamp(finiteOrZero(value), 0.0, 1.0);
}

} // namespace ViewNumbers
