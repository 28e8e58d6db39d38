#include "URL.h"

#include "AppSupportError.h"
#include "FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const QString missingBundleName = QStringLiteral("Missing Bundle identifier or support directory");

QString join(const QString& base, const QString& relative)
{
    return relative.isEmpty() ? base : QDir::cleanPath(base + QLatin1Char('/') + relative);
}

fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString upperCaseUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// mkdir -p with mode 0700 for every folder it makes; a non-folder on the way is ENOTDIR.
void makeFolders(const QString& path)
{
    const QByteArray target = QFile::encodeName(QDir::cleanPath(path));
    for (qsizetype end = target.indexOf('/', 1);; end = target.indexOf('/', end + 1)) {
        const QByteArray prefix = end < 0 ? target : target.left(end);
        struct stat status {};
        if (::stat(prefix.constData(), &status) != 0) {
            if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST) {
                throw FileError(FileError::Operation::create, path, errno);
            }
            if (::stat(prefix.constData(), &status) != 0) {
                throw FileError(FileError::Operation::create, path, errno);
            }
        }
        if (!S_ISDIR(status.st_mode)) {
            throw FileError(FileError::Operation::create, path, ENOTDIR);
        }
        if (end < 0) {
            return;
        }
    }
}

// The bundle's "CFBundleName"; a name that would not name one folder of its own counts as missing.
QString bundleFolderName(const Bundle& bundle)
{
    const std::optional<QString> name = bundle.bundleName();
    if (!name || name->isEmpty() || *name == QLatin1String(".") || *name == QLatin1String("..") ||
        name->contains(QLatin1Char('/'))) {
        throw AppSupportError::missingDir(missingBundleName);
    }
    return *name;
}

void createWrappingFailures(const QString& path)
{
    try {
        makeFolders(path);
    } catch (const Error& error) {
        throw AppSupportError::unableToCreateAppSupportDir(error.localizedDescription());
    }
}

void removeQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

} // namespace

namespace URL {

QString userApplicationSupportDirectory()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty()) {
        throw FileError(FileError::Operation::create, folder, ENOENT);
    }
    makeFolders(folder);
    return folder;
}

QString applicationSupportURL(const std::optional<QString>& appending)
{
    return applicationSupportURL(Bundle::main(), appending);
}

QString applicationSupportURL(const Bundle& bundle, const std::optional<QString>& appending)
{
    const QString base = userApplicationSupportDirectory();
    return join(join(base, bundleFolderName(bundle)), appending.value_or(QString()));
}

QString applicationSupportDirectory(const std::optional<QString>& appending)
{
    return applicationSupportDirectory(Bundle::main(), appending);
}

QString applicationSupportDirectory(const Bundle& bundle, const std::optional<QString>& appending)
{
    QString folder;
    try {
        folder = applicationSupportURL(bundle, appending);
    } catch (const Error& error) {
        throw AppSupportError::unableToCreateAppSupportDir(error.localizedDescription());
    }
    createWrappingFailures(folder);
    return folder;
}

QString applicationSupportFolder(const QString& named)
{
    return applicationSupportFolder(Bundle::main(), named);
}

QString applicationSupportFolder(const Bundle& bundle, const QString& named)
{
    const QString name = bundleFolderName(bundle);
    QString base;
    try {
        base = userApplicationSupportDirectory();
    } catch (const Error& error) {
        throw AppSupportError::unableToCreateAppSupportDir(error.localizedDescription());
    }
    const QString folder = join(join(base, name), named);
    createWrappingFailures(folder);
    return folder;
}

QString uniqueTemporaryURL(const std::optional<QString>& folder)
{
    return join(temporaryDirectoryURL(folder), upperCaseUuid());
}

QString temporaryDirectoryURL(const std::optional<QString>& folder)
{
    return join(QDir::tempPath(), folder.value_or(QString()));
}

bool fileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

void createDirectoryIfNeeded(const QString& path)
{
    makeFolders(path);
}

void copyItemReplacing(const QString& destination, const QString& source)
{
    if (QDir::cleanPath(destination) == QDir::cleanPath(source)) {
        return;
    }
    const fs::path target = nativePath(QDir::cleanPath(destination));
    const fs::path origin = nativePath(source);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(origin, error))) {
        throw FileError(FileError::Operation::copy, source, ENOENT);
    }
    const std::string unique = upperCaseUuid().toStdString();
    const fs::path copy = target.parent_path() / ("." + target.filename().string() + "." + unique + ".copy");
    fs::copy(origin, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        removeQuietly(copy);
        throw FileError(FileError::Operation::copy, source, error.value());
    }

    const fs::file_status existing = fs::symlink_status(target, error);
    const bool folderInvolved =
        fs::is_directory(existing) || fs::is_directory(fs::symlink_status(copy, error));
    if (!fs::exists(existing) || !folderInvolved) {
        // A file over a file (or nothing): one rename replaces it atomically.
        if (::rename(copy.c_str(), target.c_str()) != 0) {
            const int reason = errno;
            removeQuietly(copy);
            throw FileError(FileError::Operation::copy, destination, reason);
        }
        return;
    }
    // A folder on either side: swap the two in one step, then drop the old item.
    if (::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        removeQuietly(copy);
        return;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        const int reason = errno;
        removeQuietly(copy);
        throw FileError(FileError::Operation::copy, destination, reason);
    }
    // The file system cannot swap: move the old item aside, move the copy in, and undo on failure.
    const fs::path old = target.parent_path() / ("." + target.filename().string() + "." + unique + ".old");
    if (::rename(target.c_str(), old.c_str()) != 0) {
        const int reason = errno;
        removeQuietly(copy);
        throw FileError(FileError::Operation::copy, destination, reason);
    }
    if (::rename(copy.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        ::rename(old.c_str(), target.c_str());
        removeQuietly(copy);
        throw FileError(FileError::Operation::copy, destination, reason);
    }
    removeQuietly(old);
}

void removeDirectoryContents(const QString& folder)
{
    std::error_code error;
    std::vector<fs::path> items;
    for (fs::directory_iterator it(nativePath(folder), error), end; !error && it != end;
         it.increment(error)) {
        items.push_back(it->path());
    }
    if (error) {
        throw FileError(FileError::Operation::list, folder, error.value());
    }
    for (const fs::path& item : items) {
        fs::remove_all(item, error);
        if (error) {
            throw FileError(FileError::Operation::remove, QFile::decodeName(item.c_str()), error.value());
        }
    }
}

void removeItemIfExists(const QString& path)
{
    if (!fileExists(path)) {
        return;
    }
    std::error_code error;
    fs::remove_all(nativePath(path), error);
    if (error) {
        throw FileError(FileError::Operation::remove, path, error.value());
    }
}

QString fileNameWithoutExtension(const QString& path)
{
    QString name = path;
    while (name.size() > 1 && name.endsWith(QLatin1Char('/'))) {
        name.chop(1);
    }
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && dot < name.size() - 1 ? name.left(dot) : name;
}

bool isImageOrVideo(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return false;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (!type.isValid() || type.isDefault()) {
        return false;
    }
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("image/")) || name.startsWith(QLatin1String("video/"))) {
            return true;
        }
    }
    return false;
}

bool isNetworkURL(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp");
}

} // namespace URL
