#pragma once

#include <QString>

// Notices whether any process opened a file after the watch began (inotify IN_OPEN), to show that
// a reader never touched a file it was pointed at indirectly.
class FileOpenWatch {
public:
    explicit FileOpenWatch(const QString& path);
    ~FileOpenWatch();
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    bool isWatching() const { return watch_ >= 0; }
    // Whether the file was opened since the watch began or the last call; takes the events.
    bool wasOpened();

private:
    int descriptor_ = -1;
    int watch_ = -1;
};
