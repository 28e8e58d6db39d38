#pragma once

#include <QString>
#include <functional>
#include <optional>

// Times `block` over `tests` runs (each preceded by `setup`, outside the timing) and returns the mean
// duration of one run in seconds. With `printResult` the result goes to standard output.
// Throws std::invalid_argument when `tests` is not at least 1.
// The printed form of a result: the mean with " × 10^" for its exponent letter, then the run count.
QString measurementReport(const std::optional<QString>& name, double mean, int tests);

double measure(const std::optional<QString>& name, int tests, bool printResult,
               const std::function<void()>& setup, const std::function<void()>& block);
