#pragma once

#include "ByteCountFormatter.h"
#include "DateTimeFormatter.h"
#include "DurationFormatter.h"
#include "MeasurementFormatter.h"
#include "NumberFormatter.h"

// The shared formatters: each is made on first use, once per process even when first uses race, and
// never changed afterwards.
class Formatter {
public:
    Formatter() = delete;

    // "yyyy-MM-dd HH:mm"
    static const DateTimeFormatter& dateTime();
    // Days, hours and minutes, in full.
    static const DurationFormatter& duration();
    // Grouped, at most one fraction digit.
    static const NumberFormatter& decimal();
    // 0.256 gives "25.6%".
    static const NumberFormatter& percent();
    // 0.256 gives "26%".
    static const NumberFormatter& wholePercent();
    // A fraction 0...1 as a whole number 0...100 without a percent sign, and back.
    static const NumberFormatter& unitPercent();
    // 0.25 gives "25": percent style with an empty percent sign.
    static const NumberFormatter& percentNumber();
    // A colour channel as a whole number 0...255.
    static const NumberFormatter& colorComponent();
    static const NumberFormatter& integer();
    static const MeasurementFormatter& measurement();
    // Steps of 1024.
    static const ByteCountFormatter& memoryByteCount();
    // Steps of 1000.
    static const ByteCountFormatter& fileByteCount();
};
