#include "MeasurementFormatter.h"

MeasurementFormatter::MeasurementFormatter()
{
    numberFormatter_.setNumberStyle(NumberFormatter::NumberStyle::decimal);
}

std::optional<QString> MeasurementFormatter::string(double value, const QString& unitSymbol) const
{
    const std::optional<QString> number = numberFormatter_.string(value);
    if (!number) {
        return std::nullopt;
    }
    return *number + u' ' + unitSymbol;
}
