#include "EncoderTemporaryFolder.h"

#include "FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String lockSuffix(".lock");

// Makes `folder` private to the user, or checks that it is; a link is never followed.
void ensurePrivateFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        throw FileError(FileError::Operation::create, folder, errno);
    }
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0) {
        throw FileError(FileError::Operation::create, folder, errno);
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
        throw FileError(FileError::Operation::create, folder, ENOTDIR);
    }
    if ((status.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0) {
        throw FileError(FileError::Operation::create, folder, errno);
    }
}

QString temporaryRoot()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        cache = QDir::home().filePath(QStringLiteral(".cache"));
    }
    if (!QDir().mkpath(cache)) {
        throw FileError(FileError::Operation::create, cache, EACCES);
    }
    const QString application = QDir(cache).filePath(QStringLiteral("Vistrel"));
    ensurePrivateFolder(application);
    const QString folder = QDir(application).filePath(QStringLiteral("Temporary"));
    ensurePrivateFolder(folder);
    return folder;
}

// Takes this process's folder in `temporary`: the lock is taken under a passing name and only then
// renamed into view, so no sweep ever sees it unheld. The descriptor stays open for the process's life.
QString takeProcessFolder(const QString& temporary)
{
    const QString name = QStringLiteral("%1-%2")
                             .arg(::getpid())
                             .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString folder = QDir(temporary).filePath(name);
    const QString lock = folder + lockSuffix;
    const QString staging = QDir(temporary).filePath(QStringLiteral(".") + name);
    const int descriptor =
        ::open(QFile::encodeName(staging).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        throw FileError(FileError::Operation::create, staging, errno);
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(QFile::encodeName(staging).constData(), QFile::encodeName(lock).constData()) != 0) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(QFile::encodeName(staging).constData());
        throw FileError(FileError::Operation::create, lock, error);
    }
    ensurePrivateFolder(folder);
    return folder;
}

} // namespace

QString EncoderTemporaryFolder::path()
{
    // One folder a process for each cache location it has used (tests move the cache).
    static QMutex mutex;
    static QHash<QString, QString> owned;
    const QString temporary = temporaryRoot();
    const QMutexLocker locker(&mutex);
    if (const auto found = owned.constFind(temporary); found != owned.cend()) {
        ensurePrivateFolder(*found);
        return *found;
    }
    const QString folder = takeProcessFolder(temporary);
    owned.insert(temporary, folder);
    removeFoldersOfEndedProcesses(temporary);
    return folder;
}

QString EncoderTemporaryFolder::newMoviePath()
{
    return QDir(path()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".mov");
}

void EncoderTemporaryFolder::removeFoldersOfEndedProcesses(const QString& temporary)
{
    const QStringList locks = QDir(temporary).entryList(QStringList{QStringLiteral("*") + lockSuffix},
                                                        QDir::Files | QDir::NoSymLinks);
    for (const QString& lockName : locks) {
        const QString lock = QDir(temporary).filePath(lockName);
        const int descriptor = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0) {
            continue;
        }
        // Held: its process still runs (this one's own folder included, as another open file).
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            const QString folder = lock.chopped(lockSuffix.size());
            QFileInfo info(folder);
            if (info.isDir() && !info.isSymLink()) {
                QDir(folder).removeRecursively();
            }
            ::unlink(QFile::encodeName(lock).constData());
        }
        ::close(descriptor);
    }
}
