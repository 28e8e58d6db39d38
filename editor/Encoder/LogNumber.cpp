#include "LogNumber.h"

#include <charconv>
#include <cmath>

namespace {

template <typename T> QString shortest(T value)
{
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    }
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    QString number = QString::fromLatin1(text, int(result.ptr - text));
    if (!number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e'))) {
        number += QStringLiteral(".0");
    }
    return number;
}

} // namespace

QString LogNumber::of(double value)
{
    return shortest(value);
}

QString LogNumber::of(float value)
{
    return shortest(value);
}
