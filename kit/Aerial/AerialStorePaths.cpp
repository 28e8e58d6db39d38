#include "AerialStorePaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace {

QString loginName()
{
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name) {
        return QFile::decodeName(entry->pw_name);
    }
    return qEnvironmentVariable("USER", QStringLiteral("user"));
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

} // namespace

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

    wallpaperStorePath = systemRoot + QStringLiteral("/Users/") + loginName() +
                         QStringLiteral("/Library/Application Support/com.apple.wallpaper/Store/Index.plist");
    lockFilePath = systemRoot + QStringLiteral("/.vistrel-aerial.lock");
}
