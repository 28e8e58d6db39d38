#include "Library.h"

#include "Analytics.h"
#include "AppLogger.h"
#include "BundledDefaultVistrelSeeder.h"
#include "FileError.h"
#include "IdentifierError.h"
#include "IdentifierValidator.h"
#include "LibraryError.h"
#include "LibraryTransaction.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "SimpleError.h"
#include "SubmissionRecord.h"
#include "SubmissionService.h"
#include "URL.h"
#include "UserAlerts.h"
#include "VideoAsset.h"
#include "VideoEncryption.h"
#include "VistrelDraft.h"
#include "VistrelRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <qcoro/qcorofuture.h>

const Library::TextSetKey& Library::pendingProfileLibraryRemovalIds()
{
    static const TextSetKey key{QStringLiteral("pendingProfileLibraryRemovalIds"), {}};
    return key;
}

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
    recoverUnfinishedOperations();
    if (const std::optional<QString> notice = damagedStoreNotice()) {
        AppLogger::warning(*notice);
    }
}

std::optional<QString> Library::damagedStoreNotice() const
{
    const std::optional<QString> copy = dataStore_.damagedStoreCopy();
    if (!copy) {
        return std::nullopt;
    }
    return QStringLiteral(
               "The local store was damaged and has been moved aside to %1; an empty store took its "
               "place, so the vistrels it held are no longer listed. Their files are kept in %2")
        .arg(*copy, QFileInfo(assetsUrl_).absolutePath());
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
             QStringLiteral("_temp_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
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

// --- Saving, importing, deleting

Library::OperationGuard::OperationGuard(QSet<QString>& busy, const QString& identifier)
    : busy_(busy), identifier_(identifier)
{
    if (busy_.contains(identifier_)) {
        identifier_.clear();
        throw SimpleError(LibraryTransaction::operationInProgress(identifier));
    }
    busy_.insert(identifier_);
}

Library::OperationGuard::~OperationGuard()
{
    if (!identifier_.isEmpty()) {
        busy_.remove(identifier_);
    }
}

QString Library::journalFolder() const
{
    return QDir(QFileInfo(assetsUrl_).absolutePath()).filePath(QStringLiteral(".journal"));
}

QJsonObject Library::attributes(const Vistrel& vistrel)
{
    QJsonObject result;
    for (const AttributeDescription& attribute : Vistrel::attributeDescriptions()) {
        const QVariant value = vistrel.value(attribute.name);
        // A null text is stored as no value.
        if (!value.isValid() || (attribute.type == AttributeType::string && value.toString().isNull())) {
            continue;
        }
        switch (attribute.type) {
        case AttributeType::string:
            result.insert(attribute.name, value.toString());
            break;
        case AttributeType::int64:
            // Text, so that 64-bit values survive JSON's doubles.
            result.insert(attribute.name, QString::number(value.toLongLong()));
            break;
        case AttributeType::real:
            result.insert(attribute.name, value.toDouble());
            break;
        case AttributeType::date:
            result.insert(attribute.name, value.toDateTime().toString(Qt::ISODateWithMs));
            break;
        case AttributeType::binary:
            result.insert(attribute.name, QString::fromLatin1(value.toByteArray().toBase64()));
            break;
        }
    }
    return result;
}

void Library::setAttributes(Vistrel& vistrel, const QJsonObject& attributes)
{
    for (const AttributeDescription& attribute : Vistrel::attributeDescriptions()) {
        const QJsonValue value = attributes.value(attribute.name);
        switch (attribute.type) {
        case AttributeType::string:
            vistrel.setValue(attribute.name, value.isString() ? QVariant(value.toString()) : QVariant());
            break;
        case AttributeType::int64:
            vistrel.setValue(attribute.name, value.toString().toLongLong());
            break;
        case AttributeType::real:
            vistrel.setValue(attribute.name, value.toDouble());
            break;
        case AttributeType::date:
            vistrel.setValue(attribute.name,
                             value.isString()
                                 ? QVariant(QDateTime::fromString(value.toString(), Qt::ISODateWithMs))
                                 : QVariant());
            break;
        case AttributeType::binary:
            vistrel.setValue(attribute.name,
                             value.isString() ? QVariant(QByteArray::fromBase64(value.toString().toLatin1()))
                                              : QVariant());
            break;
        }
    }
}

void Library::recoverUnfinishedOperations()
{
    LibraryTransaction::recover(journalFolder(), {thumbnailsUrl_, assetsUrl_, cacheDirectory_},
                                [this](const QString& identifier, const std::optional<QJsonObject>& former) {
                                    restoreEntity(identifier, former);
                                });
}

QList<LibraryTransaction::Removal> Library::commit(LibraryTransaction& transaction, const QString& identifier,
                                                   const std::optional<QJsonObject>& former)
{
    try {
        return transaction.commit();
    } catch (const Error&) {
        // Not committed: its files are back as they were, and so goes the entity.
        try {
            restoreEntity(identifier, former);
        } catch (const Error& error) {
            AppLogger::error(error); // the journal left behind restores it at the next open
        }
        throw;
    }
}

void Library::restoreEntity(const QString& identifier, const std::optional<QJsonObject>& former)
{
    ManagedObjectContext& context = dataStore_.context();
    Vistrel* vistrel = fetchVistrel(identifier);
    if (!former) {
        if (vistrel) {
            context.deleteObject(vistrel);
        }
    } else {
        if (!vistrel) {
            vistrel = context.insert<Vistrel>();
        }
        setAttributes(*vistrel, *former);
    }
    try {
        context.save();
    } catch (...) {
        context.rollback();
        throw;
    }
}

qint64 Library::vistrelCount()
{
    const QString version = QStringLiteral("appVersion");
    const Predicate predicate =
        Predicate::compare(version, Predicate::Operator::notEqual, QVariant()) &&
        !Predicate::in(version, QStringList{QStringLiteral(""), QStringLiteral("1"), QStringLiteral("2")}) &&
        Predicate::compare(QStringLiteral("identifier"), Predicate::Operator::notEqual,
                           bundledDefaultVistrelID);
    FetchRequest request = Vistrel::fetchRequest();
    request.predicate = predicate;
    return dataStore_.context().count(request);
}

void Library::sendVistrelCount()
{
    try {
        Analytics::applyUserProperties({{QStringLiteral("vistrel_count"), vistrelCount()}});
    } catch (const Error&) {
        // Only the analytics update is skipped.
    }
}

void Library::clearPendingProfileLibraryRemoval(const QString& identifier)
{
    if (standard_) {
        standard_->update(pendingProfileLibraryRemovalIds(),
                          [&](QSet<QString>& ids) { ids.remove(identifier); });
    }
}

void Library::deleteVistrel(const QString& identifier)
{
    Vistrel* vistrel = fetchVistrel(identifier);
    if (!vistrel) {
        throw SimpleError(QStringLiteral("Unable to get Vistrel with id ") + identifier);
    }
    deleteVistrel(*vistrel);
}

void Library::deleteVistrel(Vistrel& vistrel)
{
    ManagedObjectContext& context = dataStore_.context();
    const QString id = vistrel.id();
    try {
        validateIdentifier(id);
    } catch (const IdentifierError& error) {
        // No path is made from it: the entity goes, whatever files there are stay.
        AppLogger::error(QStringLiteral("Deleting Vistrel with an unsafe identifier; its files are left: ") +
                         error.localizedDescription());
        context.deleteObject(&vistrel);
        try {
            context.save();
        } catch (...) {
            context.rollback();
            throw;
        }
        return;
    }
    const OperationGuard guard(busy_, id);
    const QString asset = assetURL(id);
    const QString cached = file(cacheDirectory_, id, QStringLiteral(".mov"));
    const QStringList thumbnailNames{id + QStringLiteral(".heic"), id + QStringLiteral(".jpg"),
                                     id + QStringLiteral("-large.heic"), id + QStringLiteral("-preview.mov"),
                                     id + QStringLiteral("-preview-large.mov")};
    LibraryTransaction transaction(journalFolder(), QStringLiteral("delete-") + id, id);
    transaction.stageRemoval(asset);
    transaction.stageRemoval(cached);
    for (const QString& name : thumbnailNames) {
        transaction.stageRemoval(QDir(thumbnailsUrl_).filePath(name));
    }
    const QJsonObject former = attributes(vistrel);
    transaction.apply(former);
    try {
        context.deleteObject(&vistrel);
        context.save();
    } catch (...) {
        // The next save would otherwise commit the deletion without its files.
        context.rollback();
        transaction.rollback();
        throw;
    }
    const QList<LibraryTransaction::Removal> removals = commit(transaction, id, former);
    AppLogger::info(QStringLiteral("Removed Vistrel ") + id);
    if (id == bundledDefaultVistrelID && standard_) {
        BundledDefaultVistrelSeeder::recordUserRemoval(*standard_);
    }
    sendVistrelCount();
    if (playlistManager_) {
        playlistManager_->removeItemsMatchingVistrelId(id);
    }
    const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));
    for (const LibraryTransaction::Removal& removal : removals) {
        const QString failure = removal.existed ? removal.error.value_or(QString()) : missing;
        const QString url = QUrl::fromLocalFile(removal.path).toString();
        if (removal.path == asset) {
            failure.isEmpty() ? AppLogger::info(QStringLiteral("Removed Vistrel asset: ") + url)
                              : AppLogger::error(QStringLiteral("Failed to remove asset: ") + failure);
        } else if (removal.path == cached) {
            failure.isEmpty() ? AppLogger::info(QStringLiteral("Removed cached asset: ") + url)
                              : AppLogger::error(QStringLiteral("Failed to remove cached asset: ") + failure);
        } else {
            const QString name = QFileInfo(removal.path).fileName();
            if (!removal.existed) {
                AppLogger::debug(QStringLiteral("Thumbnail file not found (expected): ") + name);
            } else if (removal.error) {
                AppLogger::error(
                    QStringLiteral("Failed to remove thumbnail file %1: %2").arg(name, *removal.error));
            } else {
                AppLogger::info(QStringLiteral("Removed thumbnail file: ") + name);
            }
        }
    }
}

QCoro::Task<> Library::stageOffMainThread(const std::shared_ptr<LibraryTransaction>& transaction,
                                          const QList<std::pair<QString, QString>>& files,
                                          const QList<std::pair<QByteArray, QString>>& data)
{
    // The frame keeps the transaction until the copies are done; the worker only borrows it. Were the
    // worker to own a share, a failed transaction could be rolled back and unlocked on its thread after
    // the caller had gone on, its lock still held.
    const std::shared_ptr<LibraryTransaction> kept = transaction;
    LibraryTransaction* const staging = kept.get();
    const QList<std::pair<QString, QString>> copies = files;
    const QList<std::pair<QByteArray, QString>> contents = data;
    QFuture<std::exception_ptr> work = QtConcurrent::run([staging, copies, contents]() -> std::exception_ptr {
        try {
            for (const auto& [source, target] : copies) {
                staging->stageCopy(source, target);
            }
            for (const auto& [bytes, target] : contents) {
                staging->stageData(bytes, target);
            }
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    });
    const std::exception_ptr failure = co_await work;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> Library::importDownloadedVistrel(const VistrelRecord& recordArgument,
                                               const QString& thumbnailURL, const QString& videoURL,
                                               const std::optional<QString>& largeThumbnailURL,
                                               const std::optional<QString>& previewURL,
                                               const std::optional<QString>& largePreviewURL)
{
    const VistrelRecord record = recordArgument;
    const QString id = record.recordID().recordName;
    QList<std::pair<QString, QString>> files{{videoURL, assetURL(id)},
                                             {thumbnailURL, this->thumbnailURL(id)}};
    const std::pair<std::optional<QString>, QString> optional[] = {
        {largeThumbnailURL, QStringLiteral("-large.heic")},
        {previewURL, QStringLiteral("-preview.mov")},
        {largePreviewURL, QStringLiteral("-preview-large.mov")}};
    for (const auto& [source, suffix] : optional) {
        if (source && QFileInfo::exists(*source)) {
            files.append({*source, file(thumbnailsUrl_, id, suffix)});
        }
    }
    const OperationGuard guard(busy_, id);
    const auto transaction =
        std::make_shared<LibraryTransaction>(journalFolder(), QStringLiteral("import-") + id, id);
    QCoro::Task<> staging = stageOffMainThread(transaction, files, {});
    co_await staging;

    ManagedObjectContext& context = dataStore_.context();
    Vistrel* existing = fetchVistrel(id);
    const std::optional<QJsonObject> former = existing ? std::optional(attributes(*existing)) : std::nullopt;
    transaction->apply(former);
    try {
        Vistrel* vistrel = existing ? existing : context.insert<Vistrel>();
        vistrel->fill(record);
        context.save();
    } catch (...) {
        context.rollback();
        transaction->rollback();
        throw;
    }
    commit(*transaction, id, former);
    if (id == bundledDefaultVistrelID && standard_) {
        BundledDefaultVistrelSeeder::clearUserRemoval(*standard_);
    }
    clearPendingProfileLibraryRemoval(id);
}

QCoro::Task<QString> Library::saveVistrel(const VistrelDraft& draftArgument)
{
    const VistrelDraft draft = draftArgument;
    if (!draft.asset || !draft.thumbnail) {
        throw SimpleError(QStringLiteral("Draft is missing data"));
    }
    AppLogger::info(QStringLiteral("Saving Vistrel (identifier: %1)")
                        .arg(draft.identifier.value_or(QStringLiteral("nil"))));
    if (draft.identifier) {
        // Saving always makes a new vistrel; a draft of a stored one would overwrite it.
        throw SimpleError(
            QStringLiteral("A draft that already has an identifier cannot be saved as a new Vistrel"));
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const VistrelDraft::Thumbnail thumbnail = *draft.thumbnail;
    QList<std::pair<QString, QString>> files{{draft.asset->url().toLocalFile(), assetURL(id)}};
    const std::pair<std::optional<QUrl>, QString> previews[] = {
        {thumbnail.previewURL, QStringLiteral("-preview.mov")},
        {thumbnail.largePreviewURL, QStringLiteral("-preview-large.mov")}};
    for (const auto& [source, suffix] : previews) {
        if (source && QFileInfo::exists(source->toLocalFile())) {
            files.append({source->toLocalFile(), file(thumbnailsUrl_, id, suffix)});
        }
    }
    const QList<std::pair<QByteArray, QString>> data{
        {thumbnail.data, file(thumbnailsUrl_, id, QStringLiteral(".heic"))},
        {thumbnail.largeData, file(thumbnailsUrl_, id, QStringLiteral("-large.heic"))}};
    const OperationGuard guard(busy_, id);
    const auto transaction =
        std::make_shared<LibraryTransaction>(journalFolder(), QStringLiteral("save-") + id, id);
    QCoro::Task<> staging = stageOffMainThread(transaction, files, data);
    co_await staging;

    ManagedObjectContext& context = dataStore_.context();
    transaction->apply(std::nullopt);
    try {
        Vistrel* vistrel = context.insert<Vistrel>();
        vistrel->fill(draft, draft.asset->base(), thumbnail.timestamp);
        vistrel->setIdentifier(id);
        context.save();
    } catch (...) {
        context.rollback();
        transaction->rollback();
        throw;
    }
    commit(*transaction, id, std::nullopt);
    sendVistrelCount();
    co_return id;
}

// --- Publishing

SubmissionRecord Library::submissionRecord(Vistrel& vistrel)
{
    SubmissionRecord record(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    record.setTitle(vistrel.title().value_or(QString()));
    record.setDetails(vistrel.details().value_or(QString()));
    const std::optional<QString> tags = vistrel.tags();
    record.setTags(tags ? tags->split(QLatin1Char(',')) : QStringList());
    record.setBitrate(vistrel.bitrate());
    record.setFileSize(vistrel.fileSize());
    record.setWidth(vistrel.width());
    record.setHeight(vistrel.height());
    record.setDuration(vistrel.duration());
    record.setThumbnailTimestamp(vistrel.thumbnailTimestamp());
    record.setChecksum(vistrel.checksum().value_or(QString()));
    record.setSourceChecksum(vistrel.sourceChecksum().value_or(QString()));
    record.setType(vistrel.type().value_or(QStringLiteral("video")));
    record.setAppVersion(vistrel.appVersion().value_or(QStringLiteral("3")));
    record.setVersion(vistrel.version() + 1);
    record.setStatus(QStringLiteral("pending"));
    record.setCategoryIdentifier(vistrel.categoryIdentifier().value_or(QStringLiteral("other")));
    const std::optional<QString> link = vistrel.linkURL();
    const QUrl url(link.value_or(QString()));
    // Only a link the form would accept: an http(s) address with a host.
    if (link && !link->isEmpty() &&
        (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
        !url.host().isEmpty()) {
        record.setLinkURL(*link);
    }
    const std::optional<QString> linkTitle = vistrel.linkTitle();
    if (linkTitle && !linkTitle->isEmpty()) {
        record.setLinkTitle(*linkTitle);
    }
    return record;
}

QCoro::Task<> Library::publish(Vistrel& vistrel, SubmissionService& submissionService,
                               const std::function<void(double)>& progressArgument)
{
    // Everything is read before the first suspension: the entity may be gone afterwards.
    const std::function<void(double)> progress = progressArgument;
    SubmissionService* service = &submissionService;
    if (vistrel.appVersion() != QStringLiteral("3")) {
        throw SimpleError(QStringLiteral(
            "This Vistrel is using an old format and can not be published. Recreate it and try again.)"));
    }
    const std::optional<QString> checksum = vistrel.checksum();
    if (!checksum || checksum->isEmpty()) {
        throw SimpleError(QStringLiteral("Vistrel is missing checksum"));
    }
    const QString id = vistrel.id();
    const SubmissionRecord record = submissionRecord(vistrel);
    const std::optional<QString> sourceChecksum = vistrel.sourceChecksum();
    const QString files[] = {assetURL(id), thumbnailURL(id), largeThumbnailURL(id),
                             file(thumbnailsUrl_, id, QStringLiteral("-preview.mov")), largePreviewURL(id)};

    QCoro::Task<> duplicates = service->checkForDuplicates(*checksum, sourceChecksum);
    co_await duplicates;
    if (!fetchVistrel(id)) {
        throw SimpleError(QStringLiteral("Vistrel %1 was deleted while it was being published").arg(id));
    }
    const QString messages[] = {QStringLiteral("Asset file does not exist at "),
                                QStringLiteral("Thumbnail file does not exist at "),
                                QStringLiteral("Large thumbnail file does not exist at "),
                                QStringLiteral("Preview file does not exist at "),
                                QStringLiteral("Large preview file does not exist at ")};
    for (int i = 0; i < 5; ++i) {
        if (!QFileInfo::exists(files[i])) {
            throw SimpleError(messages[i] + files[i]);
        }
    }
    QCoro::Task<> upload =
        service->submit(record, files[0], files[1], files[2], files[3], files[4], progress);
    co_await upload;
}
