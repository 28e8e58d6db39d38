#pragma once

#include <QString>
#include <optional>

// A duration as minutes and seconds, "mm:ss", to the whole second: the minutes hold the whole duration
// (there is no hours unit), 3605 s reads "60:05". Minutes are padded to two digits unless
// `padsMinutes` is off ("1:05").
class PositionalDurationFormatter {
public:
    bool padsMinutes = true;

    // None for a duration that is negative, not finite or too large to count in seconds.
    std::optional<QString> string(double seconds) const;
    // string(), else "0:00": the text a row shows for any duration.
    QString displayString(double seconds) const;
};
