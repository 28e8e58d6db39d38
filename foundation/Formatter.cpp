#include "Formatter.h"

// Function-local statics: C++ makes each exactly once, and concurrent first callers wait for it.

using Style = NumberFormatter::NumberStyle;

const DateTimeFormatter& Formatter::dateTime()
{
    static const DateTimeFormatter formatter(QStringLiteral("yyyy-MM-dd HH:mm"));
    return formatter;
}

const DurationFormatter& Formatter::duration()
{
    static const DurationFormatter formatter;
    return formatter;
}

const NumberFormatter& Formatter::decimal()
{
    static const NumberFormatter formatter =
        NumberFormatter().setNumberStyle(Style::decimal).setMaximumFractionDigits(1);
    return formatter;
}

const NumberFormatter& Formatter::percent()
{
    static const NumberFormatter formatter =
        NumberFormatter().setNumberStyle(Style::percent).setMaximumFractionDigits(1);
    return formatter;
}

const NumberFormatter& Formatter::wholePercent()
{
    static const NumberFormatter formatter =
        NumberFormatter().setNumberStyle(Style::percent).setMaximumFractionDigits(0);
    return formatter;
}

const NumberFormatter& Formatter::unitPercent()
{
    static const NumberFormatter formatter =
        NumberFormatter().setMultiplier(100).setMaximum(1.0).setMinimum(0).setMaximumFractionDigits(0);
    return formatter;
}

const NumberFormatter& Formatter::percentNumber()
{
    static const NumberFormatter formatter = NumberFormatter()
                                                 .setNumberStyle(Style::percent)
                                                 .setPercentSymbol(QString())
                                                 .setMaximumFractionDigits(0);
    return formatter;
}

const NumberFormatter& Formatter::colorComponent()
{
    static const NumberFormatter formatter =
        NumberFormatter().setMaximumFractionDigits(0).setMaximum(255).setMinimum(0);
    return formatter;
}

const NumberFormatter& Formatter::integer()
{
    static const NumberFormatter formatter = NumberFormatter().setMaximumFractionDigits(0);
    return formatter;
}

const MeasurementFormatter& Formatter::measurement()
{
    static const MeasurementFormatter formatter;
    return formatter;
}

const ByteCountFormatter& Formatter::memoryByteCount()
{
    static const ByteCountFormatter formatter(ByteCountFormatter::CountStyle::memory);
    return formatter;
}

const ByteCountFormatter& Formatter::fileByteCount()
{
    static const ByteCountFormatter formatter(ByteCountFormatter::CountStyle::file);
    return formatter;
}
