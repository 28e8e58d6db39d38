#include "RegularFile.h"

#include "RegularFileError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int fileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr qint64 chunkSize = 1 << 16;

int openRetrying(int folder, const QByteArray& name, int flags)
{
    int descriptor;
    do {
        descriptor = ::openat(folder, name.constData(), flags);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

RegularFileError tooLarge(const QString& path, const QString& form, qint64 maximumSize)
{
    return RegularFileError(RegularFileError::Kind::tooLarge, path, form.arg(maximumSize));
}

} // namespace

RegularFile::RegularFile(const QString& path, qint64 maximumSize) : path_(path), maximumSize_(maximumSize)
{
    descriptor_ = openRetrying(AT_FDCWD, QFile::encodeName(path), fileFlags);
    if (descriptor_ < 0) {
        throw RegularFileError(RegularFileError::Kind::unreadable, path_, errno);
    }
    check();
}

RegularFile::RegularFile(const QString& folder, const QString& name, qint64 maximumSize)
    : path_(QDir(folder).filePath(name)), maximumSize_(maximumSize)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            throw RegularFileError(RegularFileError::Kind::unreadable, path_,
                                   QStringLiteral("the name leaves its folder"));
        }
    }
    int current = openRetrying(AT_FDCWD, QFile::encodeName(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool link = false;
    for (qsizetype i = 0; current >= 0 && i < parts.size(); ++i) {
        const QByteArray part = QFile::encodeName(parts[i]);
        const bool last = i + 1 == parts.size();
        const int next =
            openRetrying(current, part, O_NOFOLLOW | (last ? fileFlags : O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const int error = errno;
        struct stat status {};
        link = next < 0 && ::fstatat(current, part.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISLNK(status.st_mode);
        ::close(current);
        current = next;
        errno = error;
    }
    if (link) {
        throw RegularFileError(RegularFileError::Kind::symbolicLink, path_,
                               QStringLiteral("it is a symbolic link"));
    }
    if (current < 0) {
        throw RegularFileError(RegularFileError::Kind::unreadable, path_, errno);
    }
    descriptor_ = current;
    check();
}

RegularFile::~RegularFile()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

void RegularFile::check()
{
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) {
        const int error = errno;
        ::close(descriptor_);
        descriptor_ = -1;
        throw RegularFileError(RegularFileError::Kind::unreadable, path_, error);
    }
    if (!S_ISREG(status.st_mode) || status.st_size > maximumSize_) {
        ::close(descriptor_);
        descriptor_ = -1;
        if (!S_ISREG(status.st_mode)) {
            throw RegularFileError(RegularFileError::Kind::notRegular, path_,
                                   QStringLiteral("it is not a regular file"));
        }
        throw tooLarge(path_, QStringLiteral("it is larger than %1 bytes"), maximumSize_);
    }
    size_ = status.st_size;
}

qint64 RegularFile::read(char* data, qint64 count)
{
    // One byte past the limit is asked for, so that a file grown since it was opened is told apart.
    const qint64 room = maximumSize_ - position_;
    const qint64 wanted = count <= room ? count : room + 1;
    ssize_t got;
    do {
        got = ::read(descriptor_, data, size_t(wanted));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        throw RegularFileError(RegularFileError::Kind::unreadable, path_, errno);
    }
    position_ += got;
    if (position_ > maximumSize_) {
        throw tooLarge(path_, QStringLiteral("it has grown past %1 bytes"), maximumSize_);
    }
    return got;
}

QByteArray RegularFile::readAll()
{
    QByteArray data;
    data.reserve(qsizetype(std::max<qint64>(size_ - position_, 0)));
    char buffer[chunkSize];
    while (const qint64 got = read(buffer, chunkSize)) {
        data.append(buffer, qsizetype(got));
    }
    return data;
}
