#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The file operations of the aerial stores. Failures throw FileError.
class AerialFileSystem {
public:
    AerialFileSystem() = delete;

    static bool exists(const QString& path);
    static bool isDirectory(const QString& path);
    static QByteArray read(const QString& path);
    static std::optional<QByteArray> readIfPresent(const QString& path);

    // Writes a complete file under a unique hidden name in the same folder, with the mode and owner of
    // the file it replaces, syncs it and renames it into place. The old file stays whole on failure.
    static void writeReplacing(const QString& path, const QByteArray& data);
    static void writeReplacing(const QString& path, const QByteArray& data, const QString& temporaryPath);
    // The hidden name beside `destination`: ".<name>.vistrel-<UUID>.tmp".
    static QString temporaryPathBeside(const QString& destination);

    // Copies `source` to a new file `destination` (which must not exist), streaming, then syncs it.
    static void copyFile(const QString& source, const QString& destination);
    // Whether both files exist and hold the same bytes; sizes are compared first.
    static bool contentsEqual(const QString& a, const QString& b);

    static void createDirectory(const QString& path); // with intermediate folders; existing is fine
    static void remove(const QString& path);          // a missing file is an error
    static void rename(const QString& from, const QString& to);

    static std::optional<qint64> size(const QString& path);
    static std::optional<QDateTime> modificationDate(const QString& path);
    static void setModificationDate(const QString& path, qint64 secondsSince1970);
};
