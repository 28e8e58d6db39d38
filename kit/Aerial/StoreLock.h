#pragma once

#include <QString>

// An exclusive flock on a lock file, held while this object lives. The main application and the agent
// each run aerial managers; the lock keeps their store edits apart.
class StoreLock {
public:
    StoreLock() = default;
    ~StoreLock();
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;

    // Takes the lock when nobody holds it; throws FileError when the lock file cannot be opened.
    static StoreLock tryAcquire(const QString& lockFilePath, bool* acquired);

    bool isHeld() const { return fd_ >= 0; }

private:
    explicit StoreLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};
