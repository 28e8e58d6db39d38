#pragma once

#include "AppLogger.h"

#include <QStringList>

// Log lines written while a test runs.
class LogCapture {
public:
    LogCapture()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines.append(entry.line); });
    }
    ~LogCapture() { AppLogger::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const QString& text) const
    {
        for (const QString& line : lines) {
            if (line.contains(text)) {
                return true;
            }
        }
        return false;
    }

    QStringList lines;
};
