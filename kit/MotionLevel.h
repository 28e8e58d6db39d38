#pragma once

#include "RawEnumeration.h"

// A class of motion, stored as its raw string in a vistrel record. `static_` is the case "static".
enum class MotionLevel { static_, slow, medium, dynamic };

template <> struct EnumerationCases<MotionLevel> {
    static constexpr std::array values{MotionLevel::static_, MotionLevel::slow, MotionLevel::medium,
                                       MotionLevel::dynamic};
};

QString toRaw(MotionLevel level);
QString title(MotionLevel level);
// The level of a motion estimate (0…1): below 0.1 static, below 0.3 slow, below 0.6 medium, else
// dynamic (a value that is not a number too).
MotionLevel motionLevel(double forMotion);
