#pragma once

#include <QString>
#include <optional>

// Reads the acknowledgements: only a regular file of at most 16 MiB, as text by its byte-order mark,
// else as UTF-8. Nothing for anything else (missing, a FIFO or device, too large, not UTF-8). Blocks:
// never on the main thread.
class AcknowledgementsFile {
public:
    static constexpr qint64 maximumSize = 16 * 1024 * 1024;

    static std::optional<QString> read(const QString& path);
};
