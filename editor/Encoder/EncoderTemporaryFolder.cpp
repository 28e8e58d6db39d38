#include "EncoderTemporaryFolder.h"

#include "FileError.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

QString EncoderTemporaryFolder::path()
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

QString EncoderTemporaryFolder::newMoviePath()
{
    return QDir(path()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".mov");
}
