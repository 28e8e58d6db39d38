#pragma once

#include <QString>

// Where the encoder's work files go (the encoded movie and the preview clips before the application
// keeps them): $XDG_CACHE_HOME/Vistrel/Temporary, private to the user, never the shared /tmp.
class EncoderTemporaryFolder {
public:
    EncoderTemporaryFolder() = delete;

    // The folder, created with mode 0700 when missing. Throws FileError when it cannot be made or when
    // something that is not the user's own folder (a link, a file) stands in its place.
    static QString path();
    // A new file name in it: "<UUID>.mov" (nothing is created).
    static QString newMoviePath();
};
