#pragma once

#include "FileError.h"

// A file that RegularFile refused or could not read, with what was wrong with it.
class RegularFileError : public FileError {
public:
    enum class Kind {
        unreadable,   // it cannot be opened or read: the system's reason
        notRegular,   // a folder, FIFO, device or socket
        symbolicLink, // a link where links are not followed
        tooLarge      // larger than allowed, when opened or while read
    };

    RegularFileError(Kind kind, QString path, int errorNumber);
    RegularFileError(Kind kind, QString path, QString reason);

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};
