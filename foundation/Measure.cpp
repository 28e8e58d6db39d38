#include "Measure.h"

#include <QLocale>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <stdexcept>

QString measurementReport(const std::optional<QString>& name, double mean, int tests)
{
    static const QRegularExpression exponent(QStringLiteral("e|E"));
    const QString time = QString::number(mean, 'g', QLocale::FloatingPointShortest)
                             .replace(exponent, QStringLiteral(" × 10^"));
    if (name) {
        return QStringLiteral("%1 ▿\n\tExecution time: %2s\n\tNumber of tests: %3\n\n")
            .arg(*name, time, QString::number(tests));
    }
    return QStringLiteral("Execution time: %1s\nNumber of tests: %2\n\n").arg(time, QString::number(tests));
}

double measure(const std::optional<QString>& name, int tests, bool printResult,
               const std::function<void()>& setup, const std::function<void()>& block)
{
    if (tests <= 0) {
        throw std::invalid_argument("Number of tests must be greater than 0");
    }
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> total{0};
    for (int run = 0; run < tests; ++run) {
        setup();
        const Clock::time_point start = Clock::now();
        block();
        total += Clock::now() - start;
    }
    const double mean = total.count() / tests;
    if (printResult) {
        const QByteArray text = measurementReport(name, mean, tests).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
    }
    return mean;
}
