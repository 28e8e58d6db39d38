#include "WallpaperDiagnosticFacts.h"

#include "AerialStorePaths.h"
#include "FileError.h"
#include "WallpaperDiagnosticsError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString wallpaperFolder = QStringLiteral("Library/Application Support/com.apple.wallpaper");

std::optional<QString> accountName(uid_t uid)
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name) {
        return QFile::decodeName(found->pw_name);
    }
    return std::nullopt;
}

std::optional<QString> groupName(gid_t gid)
{
    group entry{};
    group* found = nullptr;
    char buffer[4096];
    if (getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->gr_name) {
        return QFile::decodeName(found->gr_name);
    }
    return std::nullopt;
}

// "exists" at record → key → "file" → "exists"; anything but a boolean false counts as present.
bool isPresent(const QJsonObject& record, const QString& key)
{
    const QJsonValue exists =
        record.value(key).toObject().value(QStringLiteral("file")).toObject().value(QStringLiteral("exists"));
    return !(exists.isBool() && !exists.toBool());
}

} // namespace

QList<DiagnosticRoot> WallpaperDiagnosticFacts::diagnosticRoots(const AerialStorePaths& paths)
{
    return diagnosticRoots(paths.home, paths.usersHome);
}

QList<DiagnosticRoot> WallpaperDiagnosticFacts::diagnosticRoots(const QString& homeDirectory,
                                                                const QString& usersUsernameHome)
{
    // cleanPath resolves "." and ".." but leaves symbolic links alone.
    const DiagnosticRoot home{QStringLiteral("home-directory"),
                              QDir::cleanPath(homeDirectory + QLatin1Char('/') + wallpaperFolder), true};
    const DiagnosticRoot users{QStringLiteral("users-username"),
                               QDir::cleanPath(usersUsernameHome + QLatin1Char('/') + wallpaperFolder),
                               false};
    if (home.rootPath == users.rootPath) {
        return {home};
    }
    return {home, users};
}

QJsonObject WallpaperDiagnosticFacts::fileFacts(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat followed {};
    const bool exists = !path.isEmpty() && ::stat(native.constData(), &followed) == 0;
    QJsonObject facts{{QStringLiteral("path"), path},
                      {QStringLiteral("exists"), exists},
                      {QStringLiteral("isDirectory"), exists && S_ISDIR(followed.st_mode)},
                      {QStringLiteral("isReadable"), exists && ::access(native.constData(), R_OK) == 0}};
    if (!exists) {
        return facts;
    }
    if (S_ISREG(followed.st_mode)) {
        facts.insert(QStringLiteral("sizeBytes"), qint64(followed.st_size));
    }
    facts.insert(QStringLiteral("modifiedAt"),
                 internetDateTime(QDateTime::fromSecsSinceEpoch(followed.st_mtim.tv_sec, Qt::UTC)));
    // The item's own attributes, a link's rather than its target's.
    struct stat own {};
    if (::lstat(native.constData(), &own) != 0) {
        return facts;
    }
    if (S_ISLNK(own.st_mode)) {
        facts.insert(QStringLiteral("isSymbolicLink"), true);
    }
    facts.insert(QStringLiteral("posixPermissions"), QString::number(own.st_mode & 07777, 8));
    if (const auto owner = accountName(own.st_uid)) {
        facts.insert(QStringLiteral("owner"), *owner);
    }
    if (const auto group = groupName(own.st_gid)) {
        facts.insert(QStringLiteral("group"), *group);
    }
    return facts;
}

QJsonObject WallpaperDiagnosticFacts::urlFacts(const QString& raw)
{
    const QUrl url(raw, QUrl::StrictMode);
    if (raw.isEmpty() || !url.isValid()) {
        return {{QStringLiteral("raw"), raw}, {QStringLiteral("isValidURL"), false}};
    }
    QJsonObject facts{{QStringLiteral("raw"), raw},
                      {QStringLiteral("isValidURL"), true},
                      {QStringLiteral("isFileURL"), url.isLocalFile()}};
    if (url.isLocalFile()) {
        const QString path = url.path(QUrl::FullyDecoded);
        facts.insert(QStringLiteral("path"), path);
        facts.insert(QStringLiteral("file"), fileFacts(path));
    }
    return facts;
}

QJsonObject WallpaperDiagnosticFacts::manifestAssetFacts(const AerialJSONValue& asset)
{
    return {{QStringLiteral("id"), stringMember(asset, QStringLiteral("id"))},
            {QStringLiteral("localizedNameKey"), stringMember(asset, QStringLiteral("localizedNameKey"))},
            {QStringLiteral("shotID"), stringMember(asset, QStringLiteral("shotID"))},
            {QStringLiteral("previewImage"), urlFacts(stringMember(asset, QStringLiteral("previewImage")))},
            {QStringLiteral("videoURL"), urlFacts(stringMember(asset, QStringLiteral("url-4K-SDR-240FPS")))}};
}

QStringList WallpaperDiagnosticFacts::duplicateValues(const QStringList& values)
{
    QMap<QString, int> counts;
    for (const QString& value : values) {
        ++counts[value];
    }
    QStringList repeated;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1) {
            repeated.append(it.key());
        }
    }
    return repeated; // QMap keeps its keys in ascending order
}

bool WallpaperDiagnosticFacts::isMediaMissing(const QJsonObject& record)
{
    return !isPresent(record, QStringLiteral("videoURL")) ||
           !isPresent(record, QStringLiteral("previewImage"));
}

QByteArray WallpaperDiagnosticFacts::readRegularFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ELOOP) {
            throw WallpaperDiagnosticsError(WallpaperDiagnosticsError::Kind::unsafeFile,
                                            path + QStringLiteral(" is a symbolic link"));
        }
        throw FileError(FileError::Operation::read, path, errno);
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw FileError(FileError::Operation::read, path, file.errorString());
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        throw FileError(FileError::Operation::read, path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw WallpaperDiagnosticsError(WallpaperDiagnosticsError::Kind::unsafeFile,
                                        path + QStringLiteral(" is not a regular file"));
    }
    const auto tooLarge = [&path] {
        return WallpaperDiagnosticsError(
            WallpaperDiagnosticsError::Kind::unsafeFile,
            QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maximumFileSize));
    };
    if (status.st_size > maximumFileSize) {
        throw tooLarge();
    }
    // Read one byte past the limit, so a file that grows meanwhile is caught too.
    const QByteArray data = file.read(maximumFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        throw FileError(FileError::Operation::read, path, file.errorString());
    }
    if (data.size() > maximumFileSize) {
        throw tooLarge();
    }
    return data;
}

QString WallpaperDiagnosticFacts::internetDateTime(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString WallpaperDiagnosticFacts::stringMember(const AerialJSONValue& object, const QString& key)
{
    const AerialJSONValue* value = object.find(key);
    return value && value->isString() ? value->toString() : QString();
}
