#include "ByteCountFormatter.h"

#include "NumberFormatter.h"

#include <array>
#include <cmath>

namespace {

struct Unit {
    const char* name;
    int fractionDigits;
};

constexpr std::array<Unit, 6> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

QString decimalText(double value, int fractionDigits)
{
    return NumberFormatter()
        .setNumberStyle(NumberFormatter::NumberStyle::decimal)
        .setMaximumFractionDigits(fractionDigits)
        .string(value)
        .value_or(QString());
}

} // namespace

ByteCountFormatter::ByteCountFormatter(CountStyle countStyle) : countStyle_(countStyle) {}

QString ByteCountFormatter::string(qint64 byteCount) const
{
    if (byteCount == 0) {
        return QStringLiteral("Zero KB");
    }
    const double base = countStyle_ == CountStyle::memory ? 1024.0 : 1000.0;
    const double sign = byteCount < 0 ? -1.0 : 1.0;
    double magnitude = std::abs(double(byteCount));
    if (magnitude < base) {
        return decimalText(double(byteCount), 0) +
               (magnitude == 1 ? QLatin1String(" byte") : QLatin1String(" bytes"));
    }
    magnitude /= base;
    std::size_t unit = 0;
    // Step up while the value would round to a whole next unit, so 999,999 bytes is "1 MB", not "1,000 KB".
    while (unit + 1 < units.size() && magnitude >= base - 0.5 * std::pow(10.0, -units[unit].fractionDigits)) {
        magnitude /= base;
        ++unit;
    }
    return decimalText(sign * magnitude, units[unit].fractionDigits) + u' ' + QLatin1String(units[unit].name);
}
