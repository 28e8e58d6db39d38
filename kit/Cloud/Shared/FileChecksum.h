#pragma once

#include <QString>
#include <optional>

// The lower-case hexadecimal SHA-256 of a whole file, the form of a vistrel's "checksum".
class FileChecksum {
public:
    FileChecksum() = delete;

    // Nothing when the file cannot be read.
    static std::optional<QString> sha256(const QString& path);
};
