#include "AerialFileSystem.h"

#include "FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t bufferSize = 4 * 1024 * 1024;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

int openForReading(const QString& path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw FileError(FileError::Operation::read, path, errno);
    }
    return fd;
}

void writeAll(int fd, const char* data, qint64 size, const QString& path)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(FileError::Operation::write, path, errno);
        }
        data += written;
        size -= written;
    }
}

// Reads up to `capacity` bytes, fewer only at the end of the file.
ssize_t readFully(int fd, char* buffer, std::size_t capacity, const QString& path)
{
    std::size_t total = 0;
    while (total < capacity) {
        const ssize_t got = ::read(fd, buffer + total, capacity - total);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(FileError::Operation::read, path, errno);
        }
        if (got == 0) {
            break;
        }
        total += std::size_t(got);
    }
    return ssize_t(total);
}

void syncFolderOf(const QString& path)
{
    const int fd =
        ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool AerialFileSystem::exists(const QString& path)
{
    struct stat info {};
    return ::stat(encoded(path).constData(), &info) == 0;
}

bool AerialFileSystem::isDirectory(const QString& path)
{
    struct stat info {};
    return ::stat(encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QByteArray AerialFileSystem::read(const QString& path)
{
    Descriptor fd(openForReading(path));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        throw FileError(FileError::Operation::read, path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        throw FileError(FileError::Operation::read, path, EISDIR);
    }
    QByteArray data;
    char buffer[65536];
    while (true) {
        const ssize_t got = readFully(fd.get(), buffer, sizeof buffer, path);
        data.append(buffer, got);
        if (got < ssize_t(sizeof buffer)) {
            return data;
        }
    }
}

std::optional<QByteArray> AerialFileSystem::readIfPresent(const QString& path)
{
    try {
        return read(path);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

QString AerialFileSystem::temporaryPathBeside(const QString& destination)
{
    const QFileInfo info(destination);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".vistrel-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".tmp");
}

void AerialFileSystem::writeReplacing(const QString& path, const QByteArray& data)
{
    writeReplacing(path, data, temporaryPathBeside(path));
}

void AerialFileSystem::writeReplacing(const QString& path, const QByteArray& data, const QString& temporary)
{
    struct stat old {};
    const bool replacing = ::stat(encoded(path).constData(), &old) == 0;
    // A new file gets the usual mode (the umask applies); a replacement keeps the old file's mode.
    Descriptor fd(::open(encoded(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                         replacing ? 0600 : 0666));
    if (fd.get() < 0) {
        throw FileError(FileError::Operation::write, path, errno);
    }
    try {
        if (replacing) {
            if (old.st_uid != geteuid() || old.st_gid != getegid()) {
                // Only a privileged process may give a file away; otherwise the new file stays ours.
                (void)::fchown(fd.get(), old.st_uid, old.st_gid);
            }
            if (::fchmod(fd.get(), old.st_mode & 07777) != 0) {
                throw FileError(FileError::Operation::write, path, errno);
            }
        }
        writeAll(fd.get(), data.constData(), data.size(), path);
        if (::fsync(fd.get()) != 0) {
            throw FileError(FileError::Operation::write, path, errno);
        }
        if (::close(fd.release()) != 0) {
            throw FileError(FileError::Operation::write, path, errno);
        }
        if (::rename(encoded(temporary).constData(), encoded(path).constData()) != 0) {
            throw FileError(FileError::Operation::replace, path, errno);
        }
    } catch (...) {
        ::unlink(encoded(temporary).constData());
        throw;
    }
    syncFolderOf(path);
}

void AerialFileSystem::copyFile(const QString& source, const QString& destination)
{
    Descriptor in(openForReading(source));
    Descriptor out(::open(encoded(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0) {
        throw FileError(FileError::Operation::create, destination, errno);
    }
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<char[]> buffer(new char[bufferSize]);
    while (true) {
        const ssize_t got = readFully(in.get(), buffer.get(), bufferSize, source);
        writeAll(out.get(), buffer.get(), got, destination);
        if (got < ssize_t(bufferSize)) {
            break;
        }
    }
    if (::fsync(out.get()) != 0 || ::close(out.release()) != 0) {
        throw FileError(FileError::Operation::write, destination, errno);
    }
}

bool AerialFileSystem::contentsEqual(const QString& a, const QString& b)
{
    struct stat infoA {};
    struct stat infoB {};
    if (::stat(encoded(a).constData(), &infoA) != 0 || ::stat(encoded(b).constData(), &infoB) != 0 ||
        !S_ISREG(infoA.st_mode) || !S_ISREG(infoB.st_mode) || infoA.st_size != infoB.st_size) {
        return false;
    }
    if (infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino) {
        return true;
    }
    Descriptor fdA(openForReading(a));
    Descriptor fdB(openForReading(b));
    ::posix_fadvise(fdA.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(fdB.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<char[]> bufferA(new char[bufferSize]);
    std::unique_ptr<char[]> bufferB(new char[bufferSize]);
    while (true) {
        const ssize_t gotA = readFully(fdA.get(), bufferA.get(), bufferSize, a);
        const ssize_t gotB = readFully(fdB.get(), bufferB.get(), bufferSize, b);
        if (gotA != gotB || std::memcmp(bufferA.get(), bufferB.get(), std::size_t(gotA)) != 0) {
            return false;
        }
        if (gotA < ssize_t(bufferSize)) {
            return true;
        }
    }
}

void AerialFileSystem::createDirectory(const QString& path)
{
    if (isDirectory(path)) {
        return;
    }
    if (!QDir().mkpath(path) || !isDirectory(path)) {
        throw FileError(FileError::Operation::create, path,
                        exists(path) ? QStringLiteral("a file is in the way")
                                     : QStringLiteral("permission denied or no space"));
    }
}

void AerialFileSystem::remove(const QString& path)
{
    if (::unlink(encoded(path).constData()) != 0) {
        throw FileError(FileError::Operation::remove, path, errno);
    }
}

void AerialFileSystem::rename(const QString& from, const QString& to)
{
    if (::rename(encoded(from).constData(), encoded(to).constData()) != 0) {
        throw FileError(FileError::Operation::move, to, errno);
    }
}

std::optional<qint64> AerialFileSystem::size(const QString& path)
{
    struct stat info {};
    if (::stat(encoded(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return qint64(info.st_size);
}

std::optional<QDateTime> AerialFileSystem::modificationDate(const QString& path)
{
    struct stat info {};
    if (::stat(encoded(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000,
                                          Qt::UTC);
}

void AerialFileSystem::setModificationDate(const QString& path, qint64 secondsSince1970)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(secondsSince1970), 0}};
    if (::utimensat(AT_FDCWD, encoded(path).constData(), times, 0) != 0) {
        throw FileError(FileError::Operation::setModificationDate, path, errno);
    }
}
