#include "BundledDefaultVistrelSeeder.h"

#include "AppLogger.h"
#include "FileError.h"
#include "HeifImageFormat.h"
#include "IdentifierValidator.h"
#include "ImageExtensions.h"
#include "Library.h"
#include "Vistrel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUuid>
#include <cerrno>
#include <cstdio>

namespace {

const QString petals = QStringLiteral("petals");

QString joined(const QStringList& parts)
{
    return parts.join(QLatin1Char(','));
}

// Where a new version of `destination` is written before it is renamed over it.
QString temporaryFor(const QString& destination)
{
    const QFileInfo info(destination);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') +
                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                               QStringLiteral(".tmp"));
}

void renameOver(const QString& temporary, const QString& destination)
{
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination).constData()) !=
        0) {
        throw FileError(FileError::Operation::copy, destination, errno);
    }
}

} // namespace

BundledDefaultVistrelSeeder::BundledDefaultVistrelSeeder(Library& library, Preferences& standard,
                                                         Bundle bundle)
    : library_(library), standard_(standard), bundle_(std::move(bundle))
{
}

void BundledDefaultVistrelSeeder::seed()
{
    if (standard_.get(removedDefaultVistrelIds()).contains(bundledDefaultVistrelID)) {
        AppLogger::info(QStringLiteral("Skipping bundled default Vistrel seed because user removed it"));
        return;
    }
    const BundledVistrelManifest manifest = loadManifest();
    if (manifest.id != bundledDefaultVistrelID) {
        throw DefaultVistrelSeederError(
            QStringLiteral("Bundled default Vistrel manifest has unexpected id ") + manifest.id);
    }
    const QString id = manifest.id;
    SeedResourceURLs urls;
    urls.assetSourceURL = resolveResourceURL(manifest.files.asset);
    urls.largeThumbnailSourceURL = resolveResourceURL(manifest.files.largeThumbnail);
    urls.previewSourceURL = resolveResourceURL(manifest.files.preview);
    urls.largePreviewSourceURL = resolveResourceURL(manifest.files.largePreview);
    const QDir thumbnails(library_.thumbnailsUrl());
    urls.assetDestinationURL = library_.assetURL(id);
    urls.thumbnailDestinationURL = thumbnails.filePath(id + QStringLiteral(".heic"));
    urls.largeThumbnailDestinationURL = thumbnails.filePath(id + QStringLiteral("-large.heic"));
    urls.previewDestinationURL = thumbnails.filePath(id + QStringLiteral("-preview.mov"));
    urls.largePreviewDestinationURL = library_.largePreviewURL(id);

    if (isAlreadySeeded(manifest, urls)) {
        AppLogger::debug(QStringLiteral("Bundled default Vistrel %1 already seeded").arg(id));
        return;
    }
    const bool largeThumbnailChanged =
        needsCopy(urls.largeThumbnailSourceURL, urls.largeThumbnailDestinationURL);
    if (needsCopy(urls.assetSourceURL, urls.assetDestinationURL)) {
        installFile(urls.assetSourceURL, urls.assetDestinationURL);
    }
    installSmallThumbnail(urls.largeThumbnailSourceURL, urls.thumbnailDestinationURL, largeThumbnailChanged);
    for (const auto& [source, destination] :
         {std::pair{urls.largeThumbnailSourceURL, urls.largeThumbnailDestinationURL},
          std::pair{urls.previewSourceURL, urls.previewDestinationURL},
          std::pair{urls.largePreviewSourceURL, urls.largePreviewDestinationURL}}) {
        if (needsCopy(source, destination)) {
            installFile(source, destination);
        }
    }
    library_.dataStore().context().performAndWait([&] { upsertEntity(manifest); });
    AppLogger::info(QStringLiteral("Seeded bundled default Vistrel ") + id);
}

void BundledDefaultVistrelSeeder::recordUserRemoval()
{
    recordUserRemoval(standard_);
}

void BundledDefaultVistrelSeeder::clearUserRemoval()
{
    clearUserRemoval(standard_);
}

void BundledDefaultVistrelSeeder::recordUserRemoval(Preferences& standard)
{
    standard.update(removedDefaultVistrelIds(),
                    [](QSet<QString>& ids) { ids.insert(bundledDefaultVistrelID); });
}

void BundledDefaultVistrelSeeder::clearUserRemoval(Preferences& standard)
{
    standard.update(removedDefaultVistrelIds(),
                    [](QSet<QString>& ids) { ids.remove(bundledDefaultVistrelID); });
}

BundledVistrelManifest BundledDefaultVistrelSeeder::loadManifest() const
{
    const QString name = bundledDefaultVistrelID + QStringLiteral("-manifest.json");
    const QDir resources(bundle_.resourcePath());
    QString found;
    for (const QString& candidate :
         {resources.filePath(petals + QLatin1Char('/') + name), resources.filePath(name)}) {
        if (QFileInfo(candidate).isFile()) {
            found = candidate;
            break;
        }
    }
    if (found.isEmpty()) {
        throw DefaultVistrelSeederError(QStringLiteral("Missing bundled default Vistrel manifest"));
    }
    QFile file(found);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(FileError::Operation::copy, found, EACCES);
    }
    return BundledVistrelManifest::fromJson(file.readAll());
}

QString BundledDefaultVistrelSeeder::resolveResourceURL(const QString& name) const
{
    const QString resourcePath = bundle_.resourcePath();
    if (resourcePath.isEmpty()) {
        throw DefaultVistrelSeederError(QStringLiteral("Unable to resolve app resource directory"));
    }
    validateIdentifier(name); // a plain file name, never a path
    const QDir resources(resourcePath);
    for (const QString& candidate :
         {resources.filePath(petals + QLatin1Char('/') + name), resources.filePath(name)}) {
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    throw DefaultVistrelSeederError(QStringLiteral("Missing bundled default Vistrel resource petals/") +
                                    name);
}

bool BundledDefaultVistrelSeeder::needsCopy(const QString& source, const QString& destination)
{
    const QFileInfo target(destination);
    if (!target.exists()) {
        return true;
    }
    const QFileInfo origin(source);
    if (!origin.exists()) {
        return false;
    }
    return origin.size() != target.size();
}

bool BundledDefaultVistrelSeeder::isAlreadySeeded(const BundledVistrelManifest& manifest,
                                                  const SeedResourceURLs& urls)
{
    if (!QFileInfo::exists(urls.thumbnailDestinationURL)) {
        return false;
    }
    for (const auto& [source, destination] :
         {std::pair{urls.assetSourceURL, urls.assetDestinationURL},
          std::pair{urls.largeThumbnailSourceURL, urls.largeThumbnailDestinationURL},
          std::pair{urls.previewSourceURL, urls.previewDestinationURL},
          std::pair{urls.largePreviewSourceURL, urls.largePreviewDestinationURL}}) {
        if (needsCopy(source, destination)) {
            return false;
        }
    }
    Vistrel* entity = library_.fetchVistrel(manifest.id);
    return entity && matches(*entity, manifest);
}

bool BundledDefaultVistrelSeeder::matches(Vistrel& e, const BundledVistrelManifest& m)
{
    auto same = [](const std::optional<QString>& value, const QString& expected) {
        return value && *value == expected;
    };
    return same(e.identifier(), m.id) && same(e.recordID(), m.id) && same(e.title(), m.title) &&
           same(e.details(), m.details) && same(e.categoryIdentifier(), m.categoryIdentifier) &&
           same(e.type(), m.type) && same(e.appVersion(), m.appVersion) && e.version() == m.version &&
           same(e.checksum(), m.checksum) && same(e.sourceChecksum(), m.sourceChecksum) &&
           e.duration() == m.duration && e.fileSize() == m.fileSize && e.bitrate() == m.bitrate &&
           e.width() == m.width && e.height() == m.height && e.thumbnailTimestamp() == m.thumbnailTimestamp &&
           same(e.contentRating(), m.contentRating) && same(e.linkTitle(), m.linkTitle) &&
           same(e.linkURL(), m.linkURL) && same(e.keywords(), joined(m.keywords)) &&
           same(e.tags(), joined(m.tags));
}

void BundledDefaultVistrelSeeder::installFile(const QString& source, const QString& destination)
{
    const QString temporary = temporaryFor(destination);
    try {
        if (!QFile::copy(source, temporary)) {
            throw FileError(FileError::Operation::copy, destination,
                            QFileInfo::exists(source) ? EIO : ENOENT);
        }
        renameOver(temporary, destination);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

void BundledDefaultVistrelSeeder::writeData(const QByteArray& data, const QString& destination)
{
    const QString temporary = temporaryFor(destination);
    try {
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.flush()) {
            throw FileError(FileError::Operation::create, destination, EIO);
        }
        out.close();
        renameOver(temporary, destination);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

void BundledDefaultVistrelSeeder::installSmallThumbnail(const QString& largeThumbnail,
                                                        const QString& destination, bool force)
{
    if (!force && QFileInfo::exists(destination)) {
        return;
    }
    HeifImageFormat::registerPlugin();
    const QImage image(largeThumbnail);
    if (image.isNull()) {
        installFile(largeThumbnail, destination);
        return;
    }
    const QImage small = ImageExtensions::resizedToFill(image, QSizeF(640, 400)).value_or(image);
    const std::optional<QByteArray> heic = ImageExtensions::heicData(small, 0.9, true);
    if (!heic) {
        installFile(largeThumbnail, destination);
        return;
    }
    writeData(*heic, destination);
}

void BundledDefaultVistrelSeeder::upsertEntity(const BundledVistrelManifest& m)
{
    ManagedObjectContext& context = library_.dataStore().context();
    try {
        Vistrel* e = library_.fetchVistrel(m.id);
        if (!e) {
            e = context.insert<Vistrel>();
        }
        e->setIdentifier(m.id);
        e->setRecordID(m.id);
        e->setTitle(m.title);
        e->setDetails(m.details);
        e->setCategoryIdentifier(m.categoryIdentifier);
        e->setType(m.type);
        e->setAppVersion(m.appVersion);
        e->setVersion(m.version);
        e->setChecksum(m.checksum);
        e->setSourceChecksum(m.sourceChecksum);
        e->setDuration(m.duration);
        e->setFileSize(m.fileSize);
        e->setBitrate(m.bitrate);
        e->setWidth(m.width);
        e->setHeight(m.height);
        e->setThumbnailTimestamp(m.thumbnailTimestamp);
        e->setContentRating(m.contentRating);
        e->setLinkTitle(m.linkTitle);
        e->setLinkURL(m.linkURL);
        e->setKeywords(joined(m.keywords));
        e->setTags(joined(m.tags));
        e->setCreatedAt(BundledVistrelManifest::parseDate(m.createdAt));
        e->setModifiedAt(BundledVistrelManifest::parseDate(m.modifiedAt));
        if (!e->insertedAt()) {
            e->setInsertedAt(QDateTime::currentDateTimeUtc());
        }
        context.save();
    } catch (...) {
        context.rollback();
        throw;
    }
}
