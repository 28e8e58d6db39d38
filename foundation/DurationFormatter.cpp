#include "DurationFormatter.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {

QString unitText(qint64 count, const char* singular, const char* plural)
{
    return QLocale().toString(count) + u' ' + QLatin1String(count == 1 ? singular : plural);
}

} // namespace

std::optional<QString> DurationFormatter::string(double seconds) const
{
    const double minutes = std::round(std::abs(seconds) / 60.0);
    if (!std::isfinite(minutes) || minutes >= double(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    qint64 remaining = qint64(minutes);
    const qint64 days = remaining / (24 * 60);
    remaining %= 24 * 60;
    const qint64 hours = remaining / 60;
    remaining %= 60;

    QStringList parts;
    if (days != 0) {
        parts << unitText(days, "day", "days");
    }
    if (hours != 0) {
        parts << unitText(hours, "hour", "hours");
    }
    if (remaining != 0 || parts.isEmpty()) {
        parts << unitText(remaining, "minute", "minutes");
    }
    const QString text = parts.join(QLatin1String(", "));
    return seconds < 0 && minutes > 0 ? u'-' + text : text;
}
