#include "PositionalDurationFormatter.h"

#include <cmath>
#include <limits>

std::optional<QString> PositionalDurationFormatter::string(double seconds) const
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= double(std::numeric_limits<qint64>::max() / 2)) {
        return std::nullopt;
    }
    const qint64 whole = std::llround(seconds);
    const qint64 minutes = whole / 60;
    return QStringLiteral("%1:%2")
        .arg(minutes, padsMinutes ? 2 : 1, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString PositionalDurationFormatter::displayString(double seconds) const
{
    return string(seconds).value_or(QStringLiteral("0:00"));
}
