#include "AerialStorePaths.h"

#include "AerialFileSystem.h"
#include "AerialManifest.h"
#include "AppLogger.h"
#include "FileError.h"
#include "PropertyList.h"
#include "WallpaperManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

// The system's own category, which every manifest keeps beside the product's.
constexpr auto systemCategoryID = "5A8C2E71-0B3D-4F6A-9E27-1D4C8B6F3A90";

QByteArray baselineManifest()
{
    AerialCategory category;
    category.id = QString::fromLatin1(systemCategoryID);
    category.localizedNameKey = QStringLiteral("Landscape");
    AerialManifest manifest;
    manifest.localizationVersion = QStringLiteral("1");
    manifest.categories = {category};
    manifest.version = 1;
    return manifest.encode();
}

QByteArray baselineWallpaperStore()
{
    const QVariantMap entry = WallpaperManager::defaultDesktopEntry(QDateTime::currentDateTimeUtc());
    return PropertyList::toData(QVariantMap{{QStringLiteral("AllSpacesAndDisplays"), entry},
                                            {QStringLiteral("SystemDefault"), entry},
                                            {QStringLiteral("Spaces"), QVariantMap()},
                                            {QStringLiteral("Displays"), QVariantMap()}},
                                PropertyList::Format::binary);
}

void setMode(const QString& path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0) {
        throw FileError(FileError::Operation::changeMode, path, errno);
    }
}

// Creates the folders; `mode`, when given, goes on each folder made at or below `below`, whatever the
// umask. Folders that exist keep theirs.
void createFolders(const QStringList& folders, const QString& below, std::optional<mode_t> mode)
{
    for (const QString& folder : folders) {
        QStringList made;
        for (QString path = folder; path.startsWith(below) && !AerialFileSystem::exists(path);
             path = QFileInfo(path).absolutePath()) {
            made.append(path);
        }
        AerialFileSystem::createDirectory(folder);
        if (mode) {
            for (const QString& path : made) {
                setMode(path, *mode);
            }
        }
    }
}

// Puts a complete file at `path` unless something is there; a file that appears meanwhile wins.
void createFileIfMissing(const QString& path, const QByteArray& data, std::optional<mode_t> mode)
{
    if (AerialFileSystem::exists(path)) {
        return;
    }
    const QString temporary = AerialFileSystem::temporaryPathBeside(path);
    AerialFileSystem::writeReplacing(temporary, data);
    if (mode) {
        setMode(temporary, *mode);
    }
    const int linked = ::link(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
    const int reason = errno;
    AerialFileSystem::remove(temporary);
    if (linked != 0 && reason != EEXIST) {
        throw FileError(FileError::Operation::link, path, reason);
    }
    if (linked == 0) {
        AppLogger::info(QStringLiteral("Created missing system wallpaper store file ") + path);
    }
}

} // namespace

QString AerialStorePaths::loginName()
{
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name) {
        return QFile::decodeName(entry->pw_name);
    }
    return qEnvironmentVariable("USER", QStringLiteral("user"));
}

QString AerialStorePaths::defaultSystemRoot()
{
    const QString overridden = qEnvironmentVariable("VISTREL_SYSTEM_ROOT");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vistrel/system");
}

AerialStorePaths::AerialStorePaths(const QString& root)
    : systemRoot(withoutTrailingSlash(QDir::cleanPath(QDir(root).absolutePath())))
{
    home = systemRoot + QStringLiteral("/home/");
    modernWallpaperRootPath = home + QStringLiteral("Library/Application Support/com.apple.wallpaper");
    modernManifestDirectoryPath = modernWallpaperRootPath + QStringLiteral("/aerials/manifest");
    modernManifestPath = modernManifestDirectoryPath + QStringLiteral("/entries.json");
    modernManifestSourcePath = modernManifestDirectoryPath + QStringLiteral("/manifest.source");
    serviceRefreshMarkerPath =
        modernManifestDirectoryPath + QStringLiteral("/.vistrel-service-refresh-required");
    modernVideosPath = modernWallpaperRootPath + QStringLiteral("/aerials/videos");
    modernThumbnailsPath = modernWallpaperRootPath + QStringLiteral("/aerials/thumbnails");
    aerialPreferencesPath = home + QStringLiteral("Library/Preferences/com.apple.wallpaper.aerial.plist");

    legacyCustomerPath =
        systemRoot + QStringLiteral("/Library/Application Support/com.apple.idleassetsd/Customer");
    legacyManifestPath = legacyCustomerPath + QStringLiteral("/entries.json");
    legacyVideosPath = legacyCustomerPath + QStringLiteral("/4KSDR240FPS");
    legacySnapshotsPath =
        systemRoot + QStringLiteral("/Library/Application Support/com.apple.idleassetsd/snapshots");

    const QString extension =
        systemRoot +
        QStringLiteral("/System/Library/ExtensionKit/Extensions/WallpaperAerialsExtension.appex/Contents");
    extensionCatalogPath = extension + QStringLiteral("/Resources/entries.json");
    extensionExecutablePath = extension + QStringLiteral("/MacOS/WallpaperAerialsExtension");

    usersHome = systemRoot + QStringLiteral("/Users/") + loginName();
    wallpaperStorePath =
        usersHome + QStringLiteral("/Library/Application Support/com.apple.wallpaper/Store/Index.plist");
    lockFilePath = systemRoot + QStringLiteral("/.vistrel-aerial.lock");
}

void AerialStorePaths::createMissingStores() const
{
    const auto attempt = [](const QString& what, const std::function<void()>& create) {
        try {
            create();
        } catch (const Error& error) {
            AppLogger::warning(
                QStringLiteral("Could not create the %1: %2").arg(what, error.localizedDescription()));
        }
    };
    attempt(QStringLiteral("modern aerial store"), [this] {
        createFolders({modernManifestDirectoryPath, modernVideosPath, modernThumbnailsPath}, systemRoot,
                      std::nullopt);
        createFileIfMissing(modernManifestPath, baselineManifest(), std::nullopt);
    });
    attempt(QStringLiteral("legacy aerial store"), [this] {
        const QString store = QFileInfo(legacyCustomerPath).absolutePath();
        createFolders({legacyVideosPath, legacySnapshotsPath}, store, 0775);
        createFileIfMissing(legacyManifestPath, baselineManifest(), 0664);
    });
    attempt(QStringLiteral("wallpaper store"), [this] {
        createFolders({QFileInfo(wallpaperStorePath).absolutePath()}, systemRoot, std::nullopt);
        createFileIfMissing(wallpaperStorePath, baselineWallpaperStore(), std::nullopt);
    });
}
