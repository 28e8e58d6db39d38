#pragma once

#include "NumberFormatter.h"

#include <QString>
#include <optional>

// A value with its unit symbol, medium style: "5.25 km". The value keeps its unit; it is not converted
// to the locale's preferred one.
class MeasurementFormatter {
public:
    MeasurementFormatter();

    std::optional<QString> string(double value, const QString& unitSymbol) const;

private:
    NumberFormatter numberFormatter_;
};
