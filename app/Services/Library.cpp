#include "Library.h"

#include "Analytics.h"
#include "AppLogger.h"
#include "FileError.h"
#include "IdentifierValidator.h"
#include "LibraryError.h"
#include "PlayerManager.h"
#include "SimpleError.h"
#include "URL.h"
#include "UserAlerts.h"
#include "VideoEncryption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

Library::Library(DataStore& dataStore, UserAlerts* alerts) : dataStore_(dataStore)
{
    const QString library = QDir(dataStore.rootUrl()).filePath(QStringLiteral("Library"));
    thumbnailsUrl_ = QDir(library).filePath(QStringLiteral("Thumbnails"));
    assetsUrl_ = QDir(library).filePath(QStringLiteral("Assets"));
    cacheDirectory_ = QDir(library).filePath(QStringLiteral(".cache"));
    try {
        for (const QString& folder : {thumbnailsUrl_, assetsUrl_, cacheDirectory_}) {
            URL::createDirectoryIfNeeded(folder);
        }
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Failed to prepare library directories: ") +
                         error.localizedDescription());
        if (alerts) {
            alerts->showError(error.localizedDescription()); // shown on its own; the library goes on
        }
    }
}

QString Library::file(const QString& folder, const QString& identifier, const QString& suffix) const
{
    validateIdentifier(identifier);
    return QDir(folder).filePath(identifier + suffix);
}

QString Library::firstExisting(const QString& folder, const QString& identifier,
                               const QStringList& suffixes) const
{
    for (const QString& suffix : suffixes) {
        const QString candidate = file(folder, identifier, suffix);
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return file(folder, identifier, suffixes.first());
}

QString Library::thumbnailURL(const QString& identifier) const
{
    return firstExisting(thumbnailsUrl_, identifier, {QStringLiteral(".heic"), QStringLiteral(".jpg")});
}

QString Library::largeThumbnailURL(const QString& identifier) const
{
    return firstExisting(
        thumbnailsUrl_, identifier,
        {QStringLiteral("-large.heic"), QStringLiteral("_large.heic"), QStringLiteral("_large.jpg")});
}

QString Library::largePreviewURL(const QString& identifier) const
{
    return file(thumbnailsUrl_, identifier, QStringLiteral("-preview-large.mov"));
}

QString Library::assetURL(const QString& identifier) const
{
    return file(assetsUrl_, identifier, QStringLiteral(".mov"));
}

QString Library::cachedAssetURL(Vistrel& vistrel) const
{
    return file(cacheDirectory_, vistrel.id(), QStringLiteral(".mov"));
}

QUrl Library::thumbnailImage(Vistrel& vistrel) const
{
    return QUrl::fromLocalFile(thumbnailURL(vistrel.id()));
}

PlaylistItem Library::makePlaylistItem(Vistrel& vistrel) const
{
    PlaylistItem item;
    item.vistrelId = vistrel.id();
    item.title = vistrel.title().value_or(QString());
    item.url = QUrl::fromLocalFile(assetURL(item.vistrelId));
    item.thumbnailUrl = QUrl::fromLocalFile(thumbnailURL(item.vistrelId));
    item.type = VistrelType::video;
    item.appVersion = vistrel.appVersion().value_or(QStringLiteral("1.0"));
    item.checksum = vistrel.checksum();
    if (vistrel.duration() > 0) {
        item.duration = vistrel.duration();
    }
    return item;
}

Vistrel* Library::fetchVistrel(const QString& identifier)
{
    const QList<Vistrel*> found = dataStore_.context().fetch<Vistrel>(
        FetchRequest::of(Vistrel::entityName(), Predicate::equal(QStringLiteral("identifier"), identifier)));
    return found.isEmpty() ? nullptr : found.first();
}

std::optional<PlaylistItem> Library::playlistItem(const QString& identifier)
{
    try {
        Vistrel* vistrel = fetchVistrel(identifier);
        if (!vistrel) {
            AppLogger::error(SimpleError(QStringLiteral("Unable to get Vistrel with id ") + identifier));
            return std::nullopt;
        }
        return makePlaylistItem(*vistrel);
    } catch (const Error& error) {
        AppLogger::error(error);
        return std::nullopt;
    }
}

QList<PlaylistItem> Library::playlistItems(const QStringList& identifiers)
{
    QHash<QString, Vistrel*> stored;
    try {
        const QList<Vistrel*> found = dataStore_.context().fetch<Vistrel>(FetchRequest::of(
            Vistrel::entityName(), Predicate::in(QStringLiteral("identifier"), identifiers)));
        for (Vistrel* vistrel : found) {
            stored.insert(vistrel->identifier().value_or(QString()), vistrel);
        }
    } catch (const Error& error) {
        AppLogger::error(error);
        return {};
    }
    QList<PlaylistItem> items;
    for (const QString& identifier : identifiers) {
        Vistrel* vistrel = stored.value(identifier);
        if (!vistrel) {
            AppLogger::error(SimpleError(QStringLiteral("Unable to get Vistrel with id ") + identifier));
            continue;
        }
        try {
            items.append(makePlaylistItem(*vistrel));
        } catch (const Error& error) {
            AppLogger::error(error);
        }
    }
    return items;
}

void Library::prepare(Vistrel& vistrel)
{
    const QString id = vistrel.id();
    const QString target = cachedAssetURL(vistrel);
    const QString asset = assetURL(id);
    const QFileInfo copy(target);
    const QFileInfo source(asset);
    if (copy.exists() && source.exists() && copy.size() == source.size() &&
        copy.lastModified() >= source.lastModified()) {
        AppLogger::debug(QStringLiteral("Vistrel %1 already prepared in cache").arg(id));
        return;
    }
    const QString working =
        file(cacheDirectory_, id,
             QStringLiteral("_temp_") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                 QStringLiteral(".mov"));
    try {
        const QString formatVersion = vistrel.appVersion().value_or(QString());
        if (VideoEncryption::isScrambled(formatVersion)) {
            const std::optional<QString> checksum = vistrel.checksum();
            if (!checksum) {
                throw LibraryError(LibraryError::Case::missingChecksum);
            }
            AppLogger::debug(QStringLiteral("Decrypting vistrel %1 to cache").arg(id));
            VideoEncryption::decryptFile(asset, working, *checksum);
        } else {
            AppLogger::debug(QStringLiteral("Copying legacy vistrel %1 to cache").arg(id));
            QFile in(asset);
            if (!in.copy(working)) {
                throw FileError(FileError::Operation::copy, asset, QFileInfo::exists(asset) ? EIO : ENOENT);
            }
        }
        // Renamed over an older copy, so a reader never sees a partial file.
        if (std::rename(QFile::encodeName(working).constData(), QFile::encodeName(target).constData()) != 0) {
            throw FileError(FileError::Operation::copy, target, errno);
        }
    } catch (...) {
        QFile::remove(working);
        throw;
    }
}

void Library::play(Vistrel& vistrel, std::optional<QUuid> player)
{
    PlayerManager::shared().play(makePlaylistItem(vistrel), player);
    Analytics::track(QStringLiteral("vistrel_applied"),
                     QVariantMap{{QStringLiteral("vistrel_id"), vistrel.id()},
                                 {QStringLiteral("category"),
                                  vistrel.categoryIdentifier().value_or(QStringLiteral("unknown"))},
                                 {QStringLiteral("content_type"), QStringLiteral("video")}});
}

void Library::play(const QString& identifier, std::optional<QUuid> player)
{
    Vistrel* vistrel = fetchVistrel(identifier);
    if (!vistrel) {
        throw SimpleError(QStringLiteral("Unable to get Vistrel with id ") + identifier);
    }
    play(*vistrel, player);
}
