#pragma once

#include "CachedProfileData.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <optional>

class Preferences;

// Where a visited profile is kept for the next visit: its snapshot, a data value under "ProfileCache."
// and the user's record name in the standard preferences, and its avatar, a JPEG named after the user in
// a folder of the caches. The user's record name names a file and a key: one that is not a valid
// identifier reads and writes nothing.
class ProfileLoader {
public:
    ProfileLoader(Preferences& preferences, QString avatarFolder = defaultAvatarFolder());

    // "Vistrel/ProfileAvatars" in the user's caches folder.
    static QString defaultAvatarFolder();
    static QString snapshotKey(const QString& userId) { return QStringLiteral("ProfileCache.") + userId; }

    std::optional<CachedProfileData> loadCachedProfile(const QString& userId) const;
    // Never throws: a snapshot that cannot be written is logged.
    void saveCachedProfile(const CachedProfileData& data, const QString& userId) const;

    // The avatar file's path, its folder created (owner only); nothing for an identifier that is not valid.
    std::optional<QString> avatarCachePath(const QString& userId) const;
    // Decoded off the main thread; a null image when there is none.
    QFuture<QImage> readAvatar(const QString& userId) const;
    // JPEG at quality 85, written to a temporary name and renamed into place; false when it could not be.
    bool writeAvatar(const QImage& image, const QString& userId) const;

private:
    static bool isValid(const QString& userId);

    Preferences& preferences_;
    QString avatarFolder_;
};
