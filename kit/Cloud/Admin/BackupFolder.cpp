#include "BackupFolder.h"

#include "FileError.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const incomingName = ".incoming";
constexpr qint64 writeBackStep = 1 << 20;

QByteArray encoded(const QString& name)
{
    return QFile::encodeName(name);
}

QString numbered(const QString& name, int attempt)
{
    return attempt == 1 ? name : QStringLiteral("%1_%2").arg(name).arg(attempt);
}

// The name a backup's folder has while it is written.
QString partial(const QString& name)
{
    return QLatin1Char('.') + name + QStringLiteral(".partial");
}

int openFolder(int parent, const QByteArray& name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

BackupFolder::File::File(int folder, QString name)
    : folder_(folder), name_(std::move(name)),
      temporaryName_(QStringLiteral(".%1.%2.partial").arg(name_, QUuid::createUuid().toString(QUuid::Id128)))
{
    descriptor_ = ::openat(folder_, encoded(temporaryName_).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor_ < 0) {
        throw FileError(FileError::Operation::write, name_, errno);
    }
}

BackupFolder::File::~File()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        ::unlinkat(folder_, encoded(temporaryName_).constData(), 0);
    }
}

void BackupFolder::File::write(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor_, data, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw FileError(FileError::Operation::write, name_, errno);
        }
        data += written;
        left -= written;
    }
    size_ += bytes.size();
    // Starts writing back what is written so far, so the sync at the end has little left to wait for.
    if (size_ - startedWriteBack_ >= writeBackStep) {
        ::sync_file_range(descriptor_, startedWriteBack_, size_ - startedWriteBack_, SYNC_FILE_RANGE_WRITE);
        startedWriteBack_ = size_;
    }
}

qint64 BackupFolder::File::commit()
{
    if (::fsync(descriptor_) != 0 || ::close(descriptor_) != 0) {
        const int error = errno;
        descriptor_ = -1;
        ::unlinkat(folder_, encoded(temporaryName_).constData(), 0);
        throw FileError(FileError::Operation::write, name_, error);
    }
    descriptor_ = -1;
    if (::renameat(folder_, encoded(temporaryName_).constData(), folder_, encoded(name_).constData()) != 0) {
        const int error = errno;
        ::unlinkat(folder_, encoded(temporaryName_).constData(), 0);
        throw FileError(FileError::Operation::write, name_, error);
    }
    return size_;
}

std::unique_ptr<BackupFolder> BackupFolder::create(const QString& destination, const QString& name)
{
    if (!QDir().mkpath(destination)) {
        throw FileError(FileError::Operation::write, destination, errno);
    }
    const int parent = ::open(encoded(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        throw FileError(FileError::Operation::write, destination, errno);
    }
    for (int attempt = 1;; ++attempt) {
        const QString chosen = numbered(name, attempt);
        struct stat existing {};
        if (::fstatat(parent, encoded(chosen).constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            continue;
        }
        const QByteArray writing = encoded(partial(chosen));
        if (::mkdirat(parent, writing.constData(), 0700) == 0) {
            const int descriptor = openFolder(parent, writing);
            if (descriptor < 0) {
                const int error = errno;
                ::close(parent);
                throw FileError(FileError::Operation::write, partial(chosen), error);
            }
            return std::unique_ptr<BackupFolder>(
                new BackupFolder(destination, parent, name, attempt, descriptor));
        }
        if (errno != EEXIST) {
            const int error = errno;
            ::close(parent);
            throw FileError(FileError::Operation::write, QDir(destination).filePath(partial(chosen)), error);
        }
    }
}

BackupFolder::BackupFolder(QString destination, int parent, QString name, int attempt, int descriptor)
    : destination_(std::move(destination)), parent_(parent), name_(std::move(name)), attempt_(attempt),
      descriptor_(descriptor)
{
}

BackupFolder::~BackupFolder()
{
    if (assets_ >= 0) {
        ::close(assets_);
    }
    ::close(descriptor_);
    ::close(parent_);
}

QString BackupFolder::path() const
{
    const QString name = numbered(name_, attempt_);
    return QDir(destination_).filePath(finished_ ? name : partial(name));
}

void BackupFolder::finish()
{
    const QByteArray writing = encoded(partial(numbered(name_, attempt_)));
    // A run of the same second may have finished under the name meanwhile.
    for (int attempt = attempt_;; ++attempt) {
        if (::renameat2(parent_, writing.constData(), parent_, encoded(numbered(name_, attempt)).constData(),
                        RENAME_NOREPLACE) == 0) {
            attempt_ = attempt;
            finished_ = true;
            ::fsync(parent_);
            return;
        }
        if (errno != EEXIST) {
            throw FileError(FileError::Operation::move, path(), errno);
        }
    }
}

std::unique_ptr<BackupFolder::File> BackupFolder::createFile(const QString& name) const
{
    return std::make_unique<File>(descriptor_, name);
}

QString BackupFolder::incomingFolder()
{
    if (assets_ < 0) {
        if (::mkdirat(descriptor_, encoded(assetsFolderName()).constData(), 0700) != 0 && errno != EEXIST) {
            throw FileError(FileError::Operation::write, assetsFolderName(), errno);
        }
        assets_ = openFolder(descriptor_, encoded(assetsFolderName()));
        if (assets_ < 0 || (::mkdirat(assets_, incomingName, 0700) != 0 && errno != EEXIST)) {
            throw FileError(FileError::Operation::write, assetsFolderName(), errno);
        }
    }
    return QDir(path()).filePath(assetsFolderName() + QLatin1Char('/') + QLatin1String(incomingName));
}

bool BackupFolder::placeAsset(const QString& incomingPath, const QString& name) const
{
    const QString fileName = incomingPath.section(QLatin1Char('/'), -1);
    if (assets_ < 0 ||
        incomingPath != QDir(path()).filePath(assetsFolderName() + "/" + incomingName + "/" + fileName)) {
        return false;
    }
    const QByteArray from = encoded(QLatin1String(incomingName) + QLatin1Char('/') + fileName);
    return ::renameat2(assets_, from.constData(), assets_, encoded(name).constData(), RENAME_NOREPLACE) == 0;
}

void BackupFolder::removeIncoming()
{
    if (assets_ < 0) {
        return;
    }
    const int incoming = openFolder(assets_, incomingName);
    if (incoming >= 0) {
        if (DIR* listing = ::fdopendir(incoming)) {
            while (const dirent* entry = ::readdir(listing)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                    ::unlinkat(incoming, entry->d_name, 0);
                }
            }
            ::closedir(listing);
        } else {
            ::close(incoming);
        }
    }
    ::unlinkat(assets_, incomingName, AT_REMOVEDIR);
}
