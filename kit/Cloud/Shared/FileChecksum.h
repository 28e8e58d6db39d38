#pragma once

#include <QString>
#include <optional>

class RegularFile;

// The lower-case hexadecimal SHA-256 of a whole file, the form of a vistrel's "checksum".
class FileChecksum {
public:
    FileChecksum() = delete;

    // Nothing when the file cannot be read or is no regular file.
    static std::optional<QString> sha256(const QString& path);
    // Of the rest of an open file; throws the file's RegularFileError.
    static std::optional<QString> sha256Of(RegularFile& file);
};
