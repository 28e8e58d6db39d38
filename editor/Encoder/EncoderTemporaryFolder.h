#pragma once

#include <QString>

// Where the encoder's work files go (the encoded movie and the preview clips before the application
// keeps them): a folder of this process inside $XDG_CACHE_HOME/Vistrel/Temporary, private to the user,
// never the shared /tmp. The process holds an flock on "<folder>.lock" beside its folder for as long as
// it runs, so a later process can tell an ended one's folder from a running one's.
class EncoderTemporaryFolder {
public:
    EncoderTemporaryFolder() = delete;

    // This process's folder, created with mode 0700 when missing; the first call for a cache folder
    // also removes the folders of ended processes. Throws FileError when it cannot be made or when
    // something that is not the user's own folder (a link, a file) stands in its place.
    static QString path();
    // A new file name in it: "<UUID>.mov" (nothing is created).
    static QString newMoviePath();
    // Removes every process folder under `temporary` whose lock no process holds, with its lock file.
    static void removeFoldersOfEndedProcesses(const QString& temporary);
};
