#pragma once

#include <QStringList>

// A text file of user record names, one a line: blank lines and lines that begin with "#" or "//" after
// trimming are left out. Only a regular file of at most maximumSize bytes of valid UTF-8 is read.
class UserIdFile {
public:
    static constexpr qint64 maximumSize = 16 * 1024 * 1024;

    UserIdFile() = delete;

    // The names in file order; throws UserProfileBulkMigrationError when the file cannot be read.
    static QStringList read(const QString& path);
    // The names of a text, by the same rules.
    static QStringList parse(const QString& text);
};
