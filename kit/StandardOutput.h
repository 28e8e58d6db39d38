#pragma once

#include <QString>

// The few messages of the records model that go to standard output rather than the logger.
namespace StandardOutput {

// Writes the line and a line break, and flushes.
void print(const QString& line);

} // namespace StandardOutput
