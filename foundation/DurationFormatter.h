#pragma once

#include <QString>
#include <optional>

// A time interval in whole days, hours and minutes, written out in full: "1 day, 2 hours, 5 minutes".
// Units that are zero are left out; the interval is rounded to the nearest minute.
class DurationFormatter {
public:
    // None for an interval that is not finite or has more minutes than fit 64 bits.
    std::optional<QString> string(double seconds) const;
};
