#pragma once

#include <QString>
#include <functional>

// The few messages of the records model that go to standard output rather than the logger.
namespace StandardOutput {

// Writes the line and a line break, and flushes.
void print(const QString& line);

// Tests read the printed lines; an empty sink restores standard output.
void setSink(std::function<void(const QString&)> sink);

} // namespace StandardOutput
