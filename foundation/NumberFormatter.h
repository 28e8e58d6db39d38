#pragma once

#include <QString>
#include <optional>

// Numbers as text in the default locale. Rounds half to even at the maximum fraction digits and
// shows no trailing zeros. The minimum and maximum, in model units, limit only what is read back.
class NumberFormatter {
public:
    enum class NumberStyle { none = 0, decimal = 1, percent = 3 };

    // Each setter returns the formatter, so settings can be applied in a chain.
    // Also resets the maximum fraction digits to the style's own: 3 for decimal, else 0.
    NumberFormatter& setNumberStyle(NumberStyle style);
    NumberFormatter& setMaximumFractionDigits(int digits);
    // The factor between a model value and the number shown; 100 for percent style unless set.
    NumberFormatter& setMultiplier(double multiplier);
    NumberFormatter& setMinimum(double minimum);
    NumberFormatter& setMaximum(double maximum);
    // Replaces the locale's percent sign; the empty text shows none.
    NumberFormatter& setPercentSymbol(const QString& symbol);

    // None for a value that is not finite.
    std::optional<QString> string(double number) const;
    std::optional<QString> string(std::optional<double> number) const;
    // None for a text that is not a number or lies outside the minimum and maximum.
    std::optional<double> number(const QString& text) const;

private:
    double effectiveMultiplier() const;
    QString effectivePercentSymbol() const;

    NumberStyle numberStyle_ = NumberStyle::none;
    int maximumFractionDigits_ = 0;
    std::optional<double> multiplier_;
    std::optional<double> minimum_;
    std::optional<double> maximum_;
    std::optional<QString> percentSymbol_;
};
