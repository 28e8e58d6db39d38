#include "NumberFormatter.h"

#include <QLocale>
#include <cmath>

NumberFormatter& NumberFormatter::setNumberStyle(NumberStyle style)
{
    numberStyle_ = style;
    maximumFractionDigits_ = style == NumberStyle::decimal ? 3 : 0;
    return *this;
}

NumberFormatter& NumberFormatter::setMaximumFractionDigits(int digits)
{
    maximumFractionDigits_ = std::max(0, digits);
    return *this;
}

NumberFormatter& NumberFormatter::setMultiplier(double multiplier)
{
    multiplier_ = multiplier;
    return *this;
}

NumberFormatter& NumberFormatter::setMinimum(double minimum)
{
    minimum_ = minimum;
    return *this;
}

NumberFormatter& NumberFormatter::setMaximum(double maximum)
{
    maximum_ = maximum;
    return *this;
}

NumberFormatter& NumberFormatter::setPercentSymbol(const QString& symbol)
{
    percentSymbol_ = symbol;
    return *this;
}

std::optional<QString> NumberFormatter::string(double number) const
{
    const double shown = number * effectiveMultiplier();
    if (!std::isfinite(shown)) {
        return std::nullopt;
    }
    const double scale = std::pow(10.0, maximumFractionDigits_);
    const double scaled = shown * scale;
    // nearbyint rounds half to even under the default rounding mode.
    double rounded = std::isfinite(scaled) ? std::nearbyint(scaled) / scale : shown;
    if (rounded == 0) {
        rounded = 0; // no "-0"
    }
    QLocale locale;
    if (numberStyle_ == NumberStyle::none) {
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    } else {
        locale.setNumberOptions(locale.numberOptions() &
                                ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    }
    QString text = locale.toString(rounded, 'f', QLocale::FloatingPointShortest);
    if (numberStyle_ == NumberStyle::percent) {
        text += effectivePercentSymbol();
    }
    return text;
}

std::optional<QString> NumberFormatter::string(std::optional<double> number) const
{
    if (!number) {
        return std::nullopt;
    }
    return string(*number);
}

std::optional<double> NumberFormatter::number(const QString& text) const
{
    QString digits = text.trimmed();
    const QString symbol = effectivePercentSymbol();
    if (numberStyle_ == NumberStyle::percent && !symbol.isEmpty() && digits.endsWith(symbol)) {
        digits.chop(symbol.size());
    }
    bool ok = false;
    const double shown = QLocale().toDouble(digits.trimmed(), &ok);
    if (!ok) {
        return std::nullopt;
    }
    const double value = shown / effectiveMultiplier();
    if ((minimum_ && value < *minimum_) || (maximum_ && value > *maximum_)) {
        return std::nullopt;
    }
    return value;
}

double NumberFormatter::effectiveMultiplier() const
{
    return multiplier_.value_or(numberStyle_ == NumberStyle::percent ? 100.0 : 1.0);
}

QString NumberFormatter::effectivePercentSymbol() const
{
    return percentSymbol_.value_or(QLocale().percent());
}
