#pragma once

#include "NumberFormatter.h"

#include <QString>
#include <optional>

// A value with its unit symbol, medium style, in the default locale's preferred unit: "5.25 km" stays
// km in a metric locale and shows as "3.262 mi" in the United States. Lengths, masses, temperatures,
// speeds and volumes convert by the locale's measurement system; the United Kingdom takes miles, feet
// and miles per hour and keeps the metric units for the rest. A unit outside those families, or one
// the locale already uses, is kept.
class MeasurementFormatter {
public:
    MeasurementFormatter();

    std::optional<QString> string(double value, const QString& unitSymbol) const;

private:
    NumberFormatter numberFormatter_;
};
