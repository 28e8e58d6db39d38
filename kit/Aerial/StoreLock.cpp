#include "StoreLock.h"

#include "FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

StoreLock::~StoreLock()
{
    if (fd_ >= 0) {
        ::close(fd_); // closing the descriptor releases the lock
    }
}

StoreLock::StoreLock(StoreLock&& other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

StoreLock StoreLock::tryAcquire(const QString& lockFilePath, bool* acquired)
{
    *acquired = false;
    QDir().mkpath(QFileInfo(lockFilePath).absolutePath());
    const int fd = ::open(QFile::encodeName(lockFilePath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw FileError(FileError::Operation::lock, lockFilePath, errno);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK || error == EINTR) {
            return StoreLock();
        }
        throw FileError(FileError::Operation::lock, lockFilePath, error);
    }
    *acquired = true;
    return StoreLock(fd);
}
