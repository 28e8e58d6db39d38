#include "ProfileLoader.h"

#include "IdentifierValidator.h"
#include "Preferences.h"
#include "SaveFileCommit.h"
#include "SettingsWrite.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent>

namespace {

// A cached avatar is at most the large avatar's size; anything far larger is not ours.
constexpr int maximumAvatarAllocationMegabytes = 64;

} // namespace

ProfileLoader::ProfileLoader(Preferences& preferences, QString avatarFolder)
    : preferences_(preferences), avatarFolder_(std::move(avatarFolder))
{
}

QString ProfileLoader::defaultAvatarFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("Vistrel/ProfileAvatars"));
}

bool ProfileLoader::isValid(const QString& userId)
{
    try {
        validateIdentifier(userId);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<CachedProfileData> ProfileLoader::loadCachedProfile(const QString& userId) const
{
    if (!isValid(userId)) {
        return std::nullopt;
    }
    const QVariant stored = preferences_.value(snapshotKey(userId));
    if (stored.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    return CachedProfileData::fromJson(stored.toByteArray());
}

void ProfileLoader::saveCachedProfile(const CachedProfileData& data, const QString& userId) const
{
    // A snapshot is a cache: one that cannot be written is logged and fetched again next time.
    if (isValid(userId)) {
        SettingsWrite::attempt(QStringLiteral("ProfileLoader: failed to store the profile snapshot"), nullptr,
                               [&] { preferences_.setValue(snapshotKey(userId), data.toJson()); });
    }
}

std::optional<QString> ProfileLoader::avatarCachePath(const QString& userId) const
{
    if (!isValid(userId) || !QDir().mkpath(avatarFolder_)) {
        return std::nullopt;
    }
    QFile::setPermissions(avatarFolder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QDir(avatarFolder_).filePath(userId + QStringLiteral(".jpg"));
}

QFuture<QImage> ProfileLoader::readAvatar(const QString& userId) const
{
    const std::optional<QString> path = avatarCachePath(userId);
    if (!path) {
        return QtFuture::makeReadyFuture(QImage());
    }
    return QtConcurrent::run([file = *path]() {
        QImageReader reader(file);
        reader.setAllocationLimit(maximumAvatarAllocationMegabytes);
        return reader.read();
    });
}

bool ProfileLoader::writeAvatar(const QImage& image, const QString& userId) const
{
    const std::optional<QString> path = avatarCachePath(userId);
    if (!path || image.isNull()) {
        return false;
    }
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(85);
    return writer.write(image.convertToFormat(QImage::Format_RGB32)) && commitSaveFile(file);
}
