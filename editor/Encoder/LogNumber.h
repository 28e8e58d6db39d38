#pragma once

#include <QString>

// Numbers in log lines: the shortest decimal text that reads back as the same value, with at least one
// digit after the point (75 prints as 75.0; a float keeps its own precision).
class LogNumber {
public:
    LogNumber() = delete;

    static QString of(double value);
    static QString of(float value);
};
