#pragma once

#include <QString>

// Where the system's wallpaper stores lie below the system root: a path below the user's home maps to
// <root>/home/…, an absolute system path to <root>/….
struct AerialStorePaths {
    explicit AerialStorePaths(const QString& systemRoot);

    // The folder the stores live in: VISTREL_SYSTEM_ROOT, else $XDG_DATA_HOME/vistrel/system.
    static QString defaultSystemRoot();
    // The account name of the effective user, which the per-user system folders are named after.
    static QString loginName();

    QString systemRoot;
    QString home;
    // <root>/Users/<login name>, where the system keeps the wallpaper store.
    QString usersHome;

    QString modernWallpaperRootPath;
    QString modernManifestDirectoryPath;
    QString modernManifestPath;
    QString modernManifestSourcePath;
    QString serviceRefreshMarkerPath;
    QString modernVideosPath;
    QString modernThumbnailsPath;
    QString aerialPreferencesPath;

    QString legacyCustomerPath;
    QString legacyManifestPath;
    QString legacyVideosPath;
    QString legacySnapshotsPath;

    QString extensionCatalogPath;
    QString extensionExecutablePath;

    // "Index.plist" of the system wallpaper store, built from the login name.
    QString wallpaperStorePath;

    // The lock file that orders store edits across processes.
    QString lockFilePath;

    // Nothing on this platform provides the system's stores, so a new system root gets them here: each
    // missing manifest (one system category, no aerials) with its media folders, and a missing
    // "Index.plist" showing the system's default desktop choice; the legacy store group-writable as the
    // privileged daemon leaves it. What exists is never touched, damaged or not. Failures are logged
    // and left to the operation that later needs the file.
    void createMissingStores() const;

    QString modernVideoPath(const QString& id) const
    {
        return modernVideosPath + QLatin1Char('/') + id + ".mov";
    }
    QString modernThumbnailPath(const QString& id) const
    {
        return modernThumbnailsPath + QLatin1Char('/') + id + ".png";
    }
    QString legacyVideoPath(const QString& id) const
    {
        return legacyVideosPath + QLatin1Char('/') + id + ".mov";
    }
    QString legacyThumbnailPath(const QString& id) const
    {
        return legacySnapshotsPath + QStringLiteral("/asset-preview-") + id + ".jpg";
    }
};
