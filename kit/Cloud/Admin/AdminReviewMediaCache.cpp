#include "AdminReviewMediaCache.h"

#include "BackgroundWork.h"
#include "FileError.h"
#include "IdentifierValidator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPromise>
#include <QStandardPaths>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <qcoro/qcorofuture.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype maximumExtensionLength = 16;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// A folder of our own at `path`, made 0700 when missing; a link or a file there is refused.
void makePrivateDirectory(const QString& path)
{
    if (::mkdir(native(path).constData(), 0700) == 0) {
        return;
    }
    const int made = errno;
    struct stat status {};
    if (made != EEXIST || ::lstat(native(path).constData(), &status) != 0) {
        throw FileError(FileError::Operation::create, path, made);
    }
    if (!S_ISDIR(status.st_mode)) {
        throw FileError(FileError::Operation::create, path,
                        QStringLiteral("it is a link or a file, not a folder"));
    }
}

enum class Entry { missing, file };

// Whether a regular file is at `path`; anything else there (a link, a folder) is refused.
Entry entryAt(const QString& path)
{
    struct stat status {};
    if (::lstat(native(path).constData(), &status) != 0) {
        if (errno == ENOENT) {
            return Entry::missing;
        }
        throw FileError(FileError::Operation::read, path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileError(FileError::Operation::read, path,
                        QStringLiteral("it is a link or a folder, not a file"));
    }
    return Entry::file;
}

void removeQuietly(const QString& path)
{
    ::unlink(native(path).constData());
}

// The lock file of an instance folder, opened without following a link; -1 when it cannot be.
int openLock(const QString& path)
{
    return ::open(native(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void streamCopy(const QString& source, const QString& destination)
{
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        throw FileError(FileError::Operation::read, source, errno);
    }
    const int out =
        ::open(native(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int failed = errno;
        ::close(in);
        throw FileError(FileError::Operation::create, destination, failed);
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(in, buffer.data(), size_t(buffer.size()));
        if (count == 0) {
            break;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            const int failed = errno;
            ::close(in);
            ::close(out);
            throw FileError(FileError::Operation::read, source, failed);
        }
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = ::write(out, buffer.constData() + written, size_t(count - written));
            if (step < 0 && errno == EINTR) {
                continue;
            }
            if (step < 0) {
                const int failed = errno;
                ::close(in);
                ::close(out);
                throw FileError(FileError::Operation::write, destination, failed);
            }
            written += step;
        }
    }
    ::close(in);
    if (::close(out) != 0) {
        throw FileError(FileError::Operation::write, destination, errno);
    }
}

QString trimmedExtension(const QString& extension)
{
    qsizetype begin = 0;
    qsizetype end = extension.size();
    while (begin < end && extension.at(begin) == QLatin1Char('.')) {
        ++begin;
    }
    while (end > begin && extension.at(end - 1) == QLatin1Char('.')) {
        --end;
    }
    return extension.mid(begin, end - begin);
}

} // namespace

AdminReviewMediaCache& AdminReviewMediaCache::shared()
{
    static AdminReviewMediaCache* cache = new AdminReviewMediaCache();
    return *cache;
}

QString AdminReviewMediaCache::defaultBaseDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Vistrel/AdminReviewMediaCache");
}

AdminReviewMediaCache::AdminReviewMediaCache(const QString& baseDirectory) : baseDirectory_(baseDirectory)
{
    const QString instance = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    directory_ = baseDirectory_ + QLatin1Char('/') + instance;
    QDir().mkpath(QFileInfo(QFileInfo(baseDirectory_).path()).path());
    makePrivateDirectory(QFileInfo(baseDirectory_).path());
    makePrivateDirectory(baseDirectory_);
    const QString lockPath = directory_ + QStringLiteral(".lock");
    lock_ = openLock(lockPath);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        throw FileError(FileError::Operation::lock, lockPath, errno);
    }
    removeStaleInstances();
}

AdminReviewMediaCache::~AdminReviewMediaCache()
{
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

void AdminReviewMediaCache::removeStaleInstances()
{
    const QString own = QFileInfo(directory_).fileName();
    QStringList names;
    for (const QFileInfo& entry :
         QDir(baseDirectory_).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        QString name = entry.fileName();
        if (name.endsWith(QStringLiteral(".lock"))) {
            name.chop(5);
        } else if (!entry.isDir() || entry.isSymLink()) {
            continue;
        }
        if (name != own && !names.contains(name)) {
            names << name;
        }
    }
    // Only a folder whose lock this process can take belongs to no live process.
    for (const QString& name : std::as_const(names)) {
        const QString lockPath = baseDirectory_ + QLatin1Char('/') + name + QStringLiteral(".lock");
        const int lock = openLock(lockPath);
        if (lock < 0) {
            continue;
        }
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            QDir(baseDirectory_ + QLatin1Char('/') + name).removeRecursively();
            removeQuietly(lockPath);
        }
        ::close(lock);
    }
}

QString AdminReviewMediaCache::toRaw(AssetKind kind)
{
    switch (kind) {
    case AssetKind::thumbnail:
        return QStringLiteral("thumbnail");
    case AssetKind::preview:
        return QStringLiteral("preview");
    case AssetKind::submissionVideo:
        return QStringLiteral("submissionVideo");
    case AssetKind::decryptedSubmissionVideo:
        return QStringLiteral("decryptedSubmissionVideo");
    }
    return {};
}

QString AdminReviewMediaCache::cacheKey(const CloudRecordID& recordID)
{
    // Records of the public database all have the default zone owner.
    return QStringList{QStringLiteral("__defaultOwner__"), recordID.zoneName, recordID.recordName}.join(
        QLatin1Char('-'));
}

QString AdminReviewMediaCache::fileName(const QString& key, const QString& fileExtension)
{
    const QString trimmed = trimmedExtension(fileExtension);
    const bool plain = !trimmed.isEmpty() && trimmed.size() <= maximumExtensionLength &&
                       std::all_of(trimmed.cbegin(), trimmed.cend(),
                                   [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QLatin1Char('.') + (plain ? trimmed : QStringLiteral("cache"));
}

QCoro::Task<QString> AdminReviewMediaCache::fileURL(const QString& key, AssetKind kind,
                                                    const QString& fileExtension, const Writer& write)
{
    const Writer writer = write;
    const QString extension = trimmedExtension(fileExtension);
    const QString destination =
        directory_ + QLatin1Char('/') + toRaw(kind) + QLatin1Char('/') + fileName(key, extension);
    if (entryAt(destination) == Entry::file) {
        co_return destination;
    }
    const QString taskKey = toRaw(kind) + QLatin1Char(':') + destination;
    if (const auto running = inFlightTasks_.constFind(taskKey); running != inFlightTasks_.constEnd()) {
        QFuture<QString> shared = *running;
        co_return co_await shared;
    }
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    inFlightTasks_.insert(taskKey, promise->future());
    try {
        auto writing = writeInPlace(destination, extension, writer);
        const QString written = co_await writing;
        inFlightTasks_.remove(taskKey);
        promise->addResult(written);
        promise->finish();
        co_return written;
    } catch (...) {
        inFlightTasks_.remove(taskKey);
        promise->setException(std::current_exception());
        promise->finish();
        throw;
    }
}

QCoro::Task<QString> AdminReviewMediaCache::writeInPlace(const QString& destination,
                                                         const QString& fileExtension, const Writer& write)
{
    const QString target = destination;
    const Writer writer = write;
    makePrivateDirectory(directory_);
    makePrivateDirectory(QFileInfo(target).path());
    if (entryAt(target) == Entry::file) {
        co_return target;
    }
    const QString temporary = QFileInfo(target).path() + QLatin1Char('/') +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                              QLatin1Char('.') +
                              (fileExtension.isEmpty() ? QStringLiteral("cache") : fileExtension);
    removeQuietly(temporary);
    try {
        auto writing = writer(temporary);
        co_await writing;
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
    // Never over a file another request put there meanwhile, nor over anything that is not ours.
    if (::renameat2(AT_FDCWD, native(temporary).constData(), AT_FDCWD, native(target).constData(),
                    RENAME_NOREPLACE) != 0) {
        const int failed = errno;
        removeQuietly(temporary);
        if (failed != EEXIST || entryAt(target) != Entry::file) {
            throw FileError(FileError::Operation::move, target, failed);
        }
    }
    co_return target;
}

QCoro::Task<QString> AdminReviewMediaCache::fileURL(const QString& key, AssetKind kind,
                                                    const QString& fileExtension, const Fetch& fetch)
{
    const Fetch download = fetch;
    auto getting = fileURL(key, kind, fileExtension, Writer([download](const QString& path) -> QCoro::Task<> {
                               const QString destination = path;
                               auto fetching = download();
                               const QString source = co_await fetching;
                               auto copying = copyFile(source, destination);
                               co_await copying;
                           }));
    co_return co_await getting;
}

QCoro::Task<QString> AdminReviewMediaCache::fileURL(const CloudRecordID& recordID, AssetKind kind,
                                                    const QString& fileExtension, const Fetch& fetch)
{
    auto getting = fileURL(cacheKey(recordID), kind, fileExtension, fetch);
    co_return co_await getting;
}

QCoro::Task<> AdminReviewMediaCache::copyFile(const QString& source, const QString& destination)
{
    const QString from = source;
    const QString to = destination;
    auto copying = inBackground([from, to] { streamCopy(from, to); });
    co_await copying;
}

QString AdminReviewMediaCache::makeTemporaryCopy(const QString& file, const QString& fileName)
{
    validateIdentifier(fileName);
    QByteArray pattern = native(QDir::tempPath() + QStringLiteral("/vistrel-export-XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw FileError(FileError::Operation::create, QString::fromLocal8Bit(pattern), errno);
    }
    const QString destination = QFile::decodeName(pattern) + QLatin1Char('/') + fileName;
    streamCopy(file, destination);
    return destination;
}
