#include "CatalogManager.h"

#include "Analytics.h"
#include "AppLogger.h"
#include "BackgroundWork.h"
#include "Catalog.h"
#include "CatalogPage.h"
#include "CatalogSyncError.h"
#include "CloudError.h"
#include "CloudKitError.h"
#include "HeifImageFormat.h"
#include "IdentifierValidator.h"
#include "ImageExtensions.h"
#include "RecordBatch.h"
#include "RegularFile.h"
#include "SearchIndexRecord.h"
#include "ShelfSection.h"
#include "SimpleError.h"
#include "StandardOutput.h"
#include "URL.h"
#include "UserAlerts.h"
#include "VistrelThumbnailStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QUuid>
#include <cstdio>

namespace {

CatalogManager* sharedManager = nullptr;

const QString placeholderKey = QStringLiteral("placeholder");

QString describe(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const Error*>(&error)) {
        return known->description();
    }
    return QString::fromUtf8(error.what());
}

QString describe(const std::optional<QDateTime>& date)
{
    return date ? date->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz +0000"))
                : QStringLiteral("None");
}

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names) {
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QStringList recordNames(const QSet<CloudRecordID>& ids)
{
    QStringList names;
    for (const CloudRecordID& id : ids) {
        names.append(id.recordName);
    }
    names.sort();
    return names;
}

// A temporary name beside `destination` in its folder.
QString temporaryBeside(const QString& destination)
{
    const QFileInfo info(destination);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') +
                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                               QStringLiteral(".tmp"));
}

// Writes `data` (or a copy of `source`) beside `destination` and renames it into place.
void installAtomically(const QString& destination, const std::optional<QByteArray>& data,
                       const QString& source)
{
    const QString temporary = temporaryBeside(destination);
    bool written = false;
    if (data) {
        QFile out(temporary);
        written = out.open(QIODevice::WriteOnly) && out.write(*data) == data->size() && out.flush();
    } else {
        written = QFile::copy(source, temporary);
    }
    if (!written || std::rename(QFile::encodeName(temporary).constData(),
                                QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(temporary);
        throw SimpleError(QStringLiteral("Could not write ") + destination);
    }
}

} // namespace

CatalogManager::CatalogManager(Library& library, ProfileManager& profileManager, CloudKitManager& cloud,
                               UserAlerts* alerts, bool startsSynchronization, QObject* parent)
    : QObject(parent), library_(library), profileManager_(profileManager), cloud_(cloud), alerts_(alerts),
      catalogService_(cloud), downloadManager_(profileManager, cloud)
{
    cacheUrl_ = QDir(library.dataStore().rootUrl()).filePath(QStringLiteral("Catalog"));
    try {
        URL::createDirectoryIfNeeded(cacheUrl_);
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Failed to create catalog cache directory: ") + error.description());
    }
    sharedManager = this;
    VistrelThumbnailStore::shared().setFileSource(this);
    if (startsSynchronization) {
        startUp();
    }
}

CatalogManager::~CatalogManager()
{
    if (sharedManager == this) {
        sharedManager = nullptr;
    }
    if (VistrelThumbnailStore::shared().fileSource() == this) {
        VistrelThumbnailStore::shared().setFileSource(nullptr);
    }
}

CatalogManager* CatalogManager::shared()
{
    return sharedManager;
}

void CatalogManager::setCatalog(Catalog* catalog)
{
    catalog_ = catalog;
    emit catalogChanged();
}

void CatalogManager::setSyncing(bool syncing)
{
    isSyncingCatalog_ = syncing;
    emit isSyncingCatalogChanged(syncing);
}

QCoro::Task<> CatalogManager::startUp()
{
    const QPointer<CatalogManager> self(this);
    setCatalog(fetchLocalCatalog(false));
    try {
        if (!catalog_) {
            AppLogger::info(QStringLiteral(
                "No local catalog found on init. Will attempt sync if needed by UI or other logic."));
            try {
                QCoro::Task<> sync = synchronizeCatalog(false);
                co_await sync;
            } catch (const std::exception& error) {
                AppLogger::error(QStringLiteral("Failed to synchronize catalog during initialization: ") +
                                 describe(error));
                AppLogger::warning(QStringLiteral(
                    "No catalog available after failed sync. App will have limited functionality."));
            }
        } else if (catalog_->pages().isEmpty()) {
            AppLogger::warning(QStringLiteral("Local catalog exists but has no pages. This indicates an "
                                              "incomplete sync. Will force resync."));
            try {
                QCoro::Task<> sync = synchronizeCatalog(true);
                co_await sync;
            } catch (const std::exception& error) {
                AppLogger::error(
                    QStringLiteral("Failed to force sync empty catalog during initialization: ") +
                    describe(error));
            }
        } else {
            AppLogger::info(
                QStringLiteral("Local catalog loaded on init with %1 pages.").arg(catalog_->pages().size()));
            try {
                QCoro::Task<> sync = synchronizeCatalog(false);
                co_await sync;
            } catch (const std::exception& error) {
                AppLogger::error(QStringLiteral("Failed to synchronize catalog during initialization: ") +
                                 describe(error));
            }
        }
    } catch (...) {
        // Nothing leaves the start-up task.
    }
    (void)self;
}

QCoro::Task<> CatalogManager::synchronizeCatalog(bool force)
{
    if (isSyncingCatalog_) {
        AppLogger::info(QStringLiteral("Catalog synchronization already in progress."));
        co_return;
    }
    setSyncing(true);
    const QPointer<CatalogManager> self(this);
    struct Reset {
        QPointer<CatalogManager> manager;
        ~Reset()
        {
            if (manager) {
                manager->setSyncing(false);
            }
        }
    } reset{self};

    QCoro::Task<> check = cloud_.waitForInitialCheck();
    co_await check;
    if (!cloud_.isAvailable()) {
        AppLogger::warning(QStringLiteral("CloudKit unavailable; catalog synchronization skipped."));
        throw CloudKitError(CloudKitError::Case::accountNotAvailable);
    }
    AppLogger::info(QStringLiteral("Starting catalog synchronization..."));
    Catalog* local = fetchLocalCatalog(false);
    const std::optional<QDateTime> localDate = local ? local->modificationDate() : std::nullopt;

    std::optional<QDateTime> remoteDate;
    try {
        const QString name = activeCatalogRecordName();
        QCoro::Task<std::optional<CatalogRecord>> header = catalogService_.fetchCatalog(name);
        const std::optional<CatalogRecord> remote = co_await header;
        if (remote) {
            remoteDate = remote->modificationDate();
        } else {
            AppLogger::warning(QStringLiteral("No active remote catalog record found during header fetch."));
        }
    } catch (const std::exception& error) {
        AppLogger::error(
            QStringLiteral("Error fetching remote catalog: %1. Catalog sync aborted.").arg(describe(error)));
        throw;
    }

    if (force) {
        AppLogger::info(QStringLiteral("Forced catalog sync requested. Proceeding with full fetch."));
    } else if (localDate && remoteDate && *localDate == *remoteDate && !local->pages().isEmpty()) {
        AppLogger::info(
            QStringLiteral("Local catalog is current and has pages. Skipping sync. (Local: %1, Remote: %2).")
                .arg(describe(localDate), describe(remoteDate)));
        if (!catalog_) {
            setCatalog(local);
        }
        co_return;
    }
    AppLogger::info(
        QStringLiteral("Proceeding to full catalog fetch and replace. (Local date: %1, Remote date: %2)")
            .arg(describe(localDate), describe(remoteDate)));

    std::optional<FetchedCatalogData> data;
    try {
        QCoro::Task<FetchedCatalogData> fetch = fetchAllCloudKitData();
        FetchedCatalogData fetched = co_await fetch;
        data = std::move(fetched);
    } catch (const std::exception& error) {
        AppLogger::error(QStringLiteral("Failed during CloudKit data fetching phase: ") + describe(error));
        throw;
    }
    try {
        QCoro::Task<> update = updateCoreDataCatalog(*data);
        co_await update;
    } catch (const std::exception& error) {
        AppLogger::error(QStringLiteral("Failed during Core Data update phase: ") + describe(error));
        throw;
    }
    AppLogger::info(QStringLiteral("Catalog synchronization completed successfully."));
}

QCoro::Task<FetchedCatalogData> CatalogManager::fetchAllCloudKitData()
{
    AppLogger::info(QStringLiteral("Fetching active CatalogRecord..."));
    std::optional<CatalogRecord> catalog;
    try {
        const QString name = activeCatalogRecordName();
        QCoro::Task<std::optional<CatalogRecord>> fetch = catalogService_.fetchCatalog(name);
        std::optional<CatalogRecord> fetched = co_await fetch;
        if (!fetched) {
            AppLogger::error(QStringLiteral("Failed to fetch active Catalog record ") + name);
            throw CatalogSyncError(CatalogSyncError::Case::catalogNotFound);
        }
        catalog = std::move(fetched);
    } catch (const std::exception& error) {
        AppLogger::error(QStringLiteral("Failed to fetch active Catalog record: ") + describe(error));
        throw;
    }
    const QList<CloudReference> pageReferences = catalog->pages();
    if (pageReferences.isEmpty()) {
        AppLogger::error(QStringLiteral(
            "Fetched catalog record has no pages. This indicates the catalog hasn't been built yet."));
        throw CatalogSyncError(CatalogSyncError::Case::catalogHasNoPages);
    }

    // Only the referenced pages, by ID, so that no page query limit cuts the catalog short.
    AppLogger::info(QStringLiteral("Fetching CatalogPageRecords..."));
    QList<CloudRecordID> pageIDs;
    QSet<CloudRecordID> expectedPages;
    for (const CloudReference& reference : pageReferences) {
        if (!expectedPages.contains(reference.recordID)) {
            expectedPages.insert(reference.recordID);
            pageIDs.append(reference.recordID);
        }
    }
    FetchedCatalogData data{*catalog, {}, {}};
    CloudAsyncDatabase& database = cloud_.database();
    for (qsizetype from = 0; from < pageIDs.size(); from += RecordBatch::defaultBatchSize) {
        const QList<CloudRecordID> batch = pageIDs.mid(from, RecordBatch::defaultBatchSize);
        QCoro::Task<QList<CloudRecordResult>> fetch = database.fetch(batch);
        const QList<CloudRecordResult> results = co_await fetch;
        for (const CloudRecordResult& result : results) {
            if (const auto* record = std::get_if<CloudRecord>(&result.result)) {
                if (record->recordType() == CatalogPageRecord::recordType()) {
                    data.pages.insert(record->recordID(), CatalogPageRecord(*record));
                }
            } else if (std::get<CloudError>(result.result).errorCode() != CloudError::Code::unknownItem) {
                throw CloudKitError::from(std::get<CloudError>(result.result));
            }
        }
    }
    AppLogger::info(QStringLiteral("Fetched %1 CatalogPageRecords.").arg(data.pages.size()));
    QSet<CloudRecordID> missingPages = expectedPages;
    for (auto it = data.pages.keyBegin(); it != data.pages.keyEnd(); ++it) {
        missingPages.remove(*it);
    }
    if (!missingPages.isEmpty()) {
        const QStringList names = recordNames(missingPages);
        AppLogger::error(QStringLiteral("Failed to fetch all expected page records. Missing: ") +
                         quotedList(names));
        throw CatalogSyncError(CatalogSyncError::Case::missingPageRecords, names);
    }

    QList<CloudRecordID> sectionIDs;
    QSet<CloudRecordID> uniqueSections;
    for (const CloudReference& reference : pageReferences) {
        for (const CloudReference& section : data.pages.value(reference.recordID).sections()) {
            if (!uniqueSections.contains(section.recordID)) {
                uniqueSections.insert(section.recordID);
                sectionIDs.append(section.recordID);
            }
        }
    }
    if (sectionIDs.isEmpty()) {
        co_return data;
    }
    AppLogger::info(QStringLiteral("Fetching %1 unique Section records...").arg(sectionIDs.size()));
    CloudDatabase& blocking = database.database();
    QCoro::Task<QList<CloudRecord>> sectionFetch = inBackground([&blocking, sectionIDs] {
        return RecordBatch::fetchAllRecordsWithProgress(blocking, sectionIDs, std::nullopt, [](double) {});
    });
    const QList<CloudRecord> records = co_await sectionFetch;
    for (const CloudRecord& record : records) {
        if (record.recordType() == ShelfSectionRecord::recordType()) {
            data.sections.insert(record.recordID(), ShelfSectionRecord(record));
        }
    }
    AppLogger::info(QStringLiteral("Fetched %1 ShelfSectionRecords.").arg(data.sections.size()));
    if (data.sections.size() != uniqueSections.size()) {
        QSet<CloudRecordID> missing = uniqueSections;
        for (auto it = data.sections.keyBegin(); it != data.sections.keyEnd(); ++it) {
            missing.remove(*it);
        }
        const QStringList names = recordNames(missing);
        AppLogger::error(QStringLiteral("Failed to fetch all expected section records. Missing: ") +
                         quotedList(names));
        throw CatalogSyncError(CatalogSyncError::Case::missingSectionRecords, names);
    }
    co_return data;
}

void CatalogManager::validateFetchedDataCompleteness(const FetchedCatalogData& data) const
{
    const QList<CloudReference> pages = data.catalog.pages();
    if (pages.isEmpty()) {
        throw CatalogSyncError(CatalogSyncError::Case::catalogHasNoPages);
    }
    QSet<CloudRecordID> missingPages;
    QSet<CloudRecordID> missingSections;
    for (const CloudReference& reference : pages) {
        const auto page = data.pages.constFind(reference.recordID);
        if (page == data.pages.constEnd()) {
            missingPages.insert(reference.recordID);
            continue;
        }
        for (const CloudReference& section : page->sections()) {
            if (!data.sections.contains(section.recordID)) {
                missingSections.insert(section.recordID);
            }
        }
    }
    if (!missingPages.isEmpty()) {
        throw CatalogSyncError(CatalogSyncError::Case::missingPageRecords, recordNames(missingPages));
    }
    if (!missingSections.isEmpty()) {
        throw CatalogSyncError(CatalogSyncError::Case::missingSectionRecords, recordNames(missingSections));
    }
    AppLogger::info(QStringLiteral("Data validation passed: %1 pages, %2 sections")
                        .arg(data.pages.size())
                        .arg(data.sections.size()));
}

CatalogStructure CatalogManager::buildStructure(const FetchedCatalogData& data)
{
    CatalogStructure structure;
    for (const CloudReference& reference : data.catalog.pages()) {
        const auto page = data.pages.constFind(reference.recordID);
        if (page == data.pages.constEnd()) {
            throw CatalogSyncError(CatalogSyncError::Case::missingPageRecord,
                                   {reference.recordID.recordName});
        }
        PageStructure built{*page, {}};
        for (const CloudReference& sectionReference : page->sections()) {
            const auto section = data.sections.constFind(sectionReference.recordID);
            if (section == data.sections.constEnd()) {
                throw CatalogSyncError(CatalogSyncError::Case::missingSectionRecord,
                                       {sectionReference.recordID.recordName});
            }
            built.sectionRecords.append(*section);
        }
        structure.pages.append(built);
    }
    return structure;
}

QCoro::Task<> CatalogManager::updateCoreDataCatalog(const FetchedCatalogData& data)
{
    validateFetchedDataCompleteness(data);
    const CatalogStructure structure = buildStructure(data);
    const QList<Catalog*> oldCatalogs = fetchLocalCatalogs(knownCatalogRecordNames());
    ManagedObjectContext& context = library_.dataStore().context();
    Catalog* created = nullptr;
    context.performAndWait([&] {
        try {
            Catalog* catalog = Catalog::make(data.catalog, context);
            QList<CatalogPage*> pages;
            for (const PageStructure& pageStructure : structure.pages) {
                CatalogPage* page = CatalogPage::make(pageStructure.pageRecord, context);
                QList<CatalogSection*> sections;
                for (const ShelfSectionRecord& sectionRecord : pageStructure.sectionRecords) {
                    sections.append(ShelfSection::make(sectionRecord, context));
                }
                page->setSections(sections);
                pages.append(page);
            }
            catalog->setPages(pages);
            if (pages.isEmpty()) {
                throw CatalogSyncError(CatalogSyncError::Case::emptyPagesAfterBuild);
            }
            if (!oldCatalogs.isEmpty()) {
                AppLogger::info(QStringLiteral(
                    "Deleting existing local catalogs after building new complete structure..."));
                for (Catalog* old : oldCatalogs) {
                    context.deleteObject(old);
                }
            }
            if (!context.hasChanges()) {
                throw CatalogSyncError(CatalogSyncError::Case::noChangesDetected);
            }
            AppLogger::info(QStringLiteral("Saving complete new catalog to Core Data..."));
            context.save();
            AppLogger::info(
                QStringLiteral("New catalog saved successfully with %1 pages.").arg(pages.size()));
            created = catalog;
        } catch (...) {
            // Nothing of a failed replace stays behind in the shared context.
            context.rollback();
            throw;
        }
    });
    if (!created) {
        throw CatalogSyncError(CatalogSyncError::Case::failedToCreateCatalog);
    }
    setCatalog(created);
    AppLogger::info(QStringLiteral("Catalog sync completed successfully. Catalog now has %1 pages.")
                        .arg(created->pages().size()));
    co_return;
}

QList<Catalog*> CatalogManager::fetchLocalCatalogs(const QStringList& recordNames)
{
    QList<Catalog*> catalogs;
    try {
        catalogs = library_.dataStore().context().fetch<Catalog>(
            FetchRequest::of(Catalog::entityName(), Predicate::in(QStringLiteral("recordID"), recordNames)));
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Error fetching local catalog: ") + error.description());
        return {};
    }
    const QStringList known = knownCatalogRecordNames();
    auto precedence = [&](Catalog* catalog) {
        const qsizetype index = known.indexOf(catalog->recordID().value_or(QString()));
        return index < 0 ? known.size() : index;
    };
    std::stable_sort(catalogs.begin(), catalogs.end(),
                     [&](Catalog* a, Catalog* b) { return precedence(a) < precedence(b); });
    return catalogs;
}

Catalog* CatalogManager::fetchLocalCatalog(bool createIfMissing)
{
    const QList<Catalog*> catalogs = fetchLocalCatalogs({activeCatalogRecordName()});
    if (!catalogs.isEmpty()) {
        return catalogs.first();
    }
    if (createIfMissing) {
        AppLogger::info(QStringLiteral("No local catalog found for active ID ") + activeCatalogRecordName());
    }
    return nullptr;
}

std::optional<QString> CatalogManager::cachedFile(const QString& key, const QString& suffix) const
{
    try {
        validateIdentifier(key);
    } catch (const Error& error) {
        AppLogger::warning(QStringLiteral("Refused catalog cache key: ") + error.localizedDescription());
        return std::nullopt;
    }
    const QString file = QDir(cacheUrl_).filePath(key + suffix);
    return QFileInfo::exists(file) ? std::optional<QString>(file) : std::nullopt;
}

std::optional<QString> CatalogManager::localCachedFileURL(const QString& key) const
{
    for (const QString& extension :
         {QStringLiteral(".heic"), QStringLiteral(".png"), QStringLiteral(".jpg")}) {
        if (const std::optional<QString> found = cachedFile(key, extension)) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<QString> CatalogManager::cachedPreviewURL(const QString& key) const
{
    return cachedFile(key, QStringLiteral("-preview.mov"));
}

std::optional<QString> CatalogManager::cachedLargePreviewURL(const QString& key) const
{
    return cachedFile(key, QStringLiteral("-preview-large.mov"));
}

QCoro::Task<std::optional<QString>> CatalogManager::fetchCatalogThumbnail(const QString& thumbnailID)
{
    return fetchMedia(thumbnailID, QStringLiteral(".heic"), QStringLiteral("image"),
                      QStringLiteral("thumbnail"), QStringLiteral("No image asset found in CloudKit record"),
                      true);
}

QCoro::Task<std::optional<QString>> CatalogManager::fetchCatalogPreview(const QString& previewID)
{
    return fetchMedia(previewID, QStringLiteral("-preview.mov"), QStringLiteral("resource"),
                      QStringLiteral("preview"), QStringLiteral("No resource asset found in CloudKit record"),
                      false);
}

QCoro::Task<std::optional<QString>> CatalogManager::fetchCatalogLargePreview(const QString& largePreviewID)
{
    return fetchMedia(largePreviewID, QStringLiteral("-preview-large.mov"), QStringLiteral("resource"),
                      QStringLiteral("large preview"),
                      QStringLiteral("No resource asset found in CloudKit record"), false);
}

QCoro::Task<std::optional<QString>>
CatalogManager::fetchMedia(const QString& keyArgument, const QString& suffix, const QString& field,
                           const QString& kind, const QString& missingMessageArgument, bool reencode)
{
    const QString key = keyArgument;
    const QString missingMessage = missingMessageArgument;
    if (key.isEmpty() || key == placeholderKey) {
        const QString argument = kind == QLatin1String("large preview") ? QStringLiteral("largePreviewID")
                                                                        : kind + QStringLiteral("ID");
        AppLogger::warning(QStringLiteral("Cannot fetch %1: %2 is empty or placeholder").arg(kind, argument));
        co_return std::nullopt;
    }
    try {
        validateIdentifier(key);
    } catch (const Error& error) {
        AppLogger::warning(QStringLiteral("Refused catalog cache key: ") + error.localizedDescription());
        co_return std::nullopt;
    }
    const QString destination = QDir(cacheUrl_).filePath(key + suffix);
    const QString assetField = field;
    AppLogger::info(QStringLiteral("Fetch %1 %2").arg(kind, key));
    try {
        const CloudRecordID id{key};
        QCoro::Task<CloudRecord> fetch = cloud_.database().fetch(id);
        const CloudRecord record = co_await fetch;
        // The fetch handed out copies of the record's files; the cache keeps its own.
        const struct HandedOut {
            CloudRecord record;
            ~HandedOut() { DownloadManager::removeAssetFiles({record}); }
        } handedOut{record};
        const std::optional<CloudAsset> asset = record.get<CloudAsset>(assetField);
        if (!asset || !QFileInfo(asset->localPath()).isFile()) {
            throw SimpleError(missingMessage);
        }
        const QString source = asset->localPath();
        // A clip already cached (by a download or a fetch that finished first) answers the request.
        if (!reencode && QFileInfo::exists(destination)) {
            co_return destination;
        }
        std::optional<QByteArray> heic;
        if (reencode) {
            // The database's copy of a picture: a regular file of a picture's size.
            const QByteArray data = RegularFile(source, 64 * 1024 * 1024).readAll();
            HeifImageFormat::registerPlugin();
            const QImage image = QImage::fromData(data);
            if (!image.isNull()) {
                heic = ImageExtensions::heicData(image, 0.9, true);
            }
        }
        installAtomically(destination, heic, source);
        co_return destination;
    } catch (const std::exception& error) {
        StandardOutput::print(describe(error));
        co_return std::nullopt;
    }
}

QCoro::Task<QStringList> CatalogManager::fetchSearchIndexes(const QString& prefix, int limit)
{
    AppLogger::warning(QStringLiteral("fetchSearchIndexes() called - review if still needed."));
    CloudQuery query{SearchIndexRecord::recordType(),
                     CloudPredicate::anyBeginsWith(QStringLiteral("tokens"), prefix.toLower()),
                     {CloudSortDescriptor{QStringLiteral("count"), false}}};
    CloudDatabase& database = cloud_.database().database();
    QCoro::Task<QList<CloudRecord>> search = inBackground(
        [&database, query, limit] { return RecordBatch::fetchAllRecords(database, query, limit); });
    const QList<CloudRecord> records = co_await search;
    QStringList keywords;
    for (const CloudRecord& record : records) {
        if (const std::optional<QString> keyword = record.get<QString>(QStringLiteral("keyword"))) {
            keywords.append(*keyword);
        }
    }
    co_return keywords;
}

QCoro::Task<> CatalogManager::showSignInAlert(UserAlerts& alerts)
{
    const QString message = QStringLiteral("Sign In to the Vistrel Cloud Account");
    const QString informative =
        QStringLiteral("To use all features of Vistrel, sign in to the Vistrel cloud account.");
    const QStringList buttons{QStringLiteral("Learn More"), QStringLiteral("OK")};
    QCoro::Task<int> shown = alerts.showAlert(UserAlerts::Style::warning, message, informative, buttons);
    const int button = co_await shown;
    if (button == 0) {
        alerts.openExternal(QUrl(QStringLiteral(VISTREL_SIGN_IN_HELP_URL)));
    }
}

QCoro::Task<> CatalogManager::importDownload(const DownloadedFiles& filesArgument)
{
    const DownloadedFiles files = filesArgument;
    const VistrelRecord record(files.record);
    QCoro::Task<> imported =
        library_.importDownloadedVistrel(record, files.thumbnailURL, files.assetURL, files.largeThumbnailURL,
                                         files.previewURL, files.largePreviewURL);
    co_await imported;
    const struct {
        std::optional<QString> file;
        std::optional<CloudReference> reference;
        QString suffix;
    } media[] = {{files.largeThumbnailURL, record.largeThumbnail(), QStringLiteral("-large.heic")},
                 {files.previewURL, record.preview(), QStringLiteral("-preview.mov")},
                 {files.largePreviewURL, record.largePreview(), QStringLiteral("-preview-large.mov")}};
    for (const auto& medium : media) {
        if (!medium.file || !medium.reference) {
            continue;
        }
        const QString key = medium.reference->recordID.recordName;
        try {
            validateIdentifier(key);
            const QString destination = QDir(cacheUrl_).filePath(key + medium.suffix);
            if (!QFileInfo::exists(destination)) {
                installAtomically(destination, std::nullopt, *medium.file);
            }
        } catch (const Error&) {
            // The cache copy is a convenience; the download stands without it.
        }
    }
}

QCoro::Task<> CatalogManager::startDownload(const QString& vistrelID)
{
    const QString id = vistrelID;
    std::optional<DownloadedFiles> files;
    std::optional<QString> failure;
    try {
        const DownloadManager::Importer importer = [this](const DownloadedFiles& fetched) {
            return importDownload(fetched);
        };
        QCoro::Task<DownloadedFiles> download = downloadManager_.download(id, {}, importer);
        DownloadedFiles downloaded = co_await download;
        files = std::move(downloaded);
    } catch (const std::exception& error) {
        // The download manager has removed whatever it fetched.
        AppLogger::error(QStringLiteral("Failed to download vistrel %1: %2").arg(id, describe(error)));
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        if (alerts_) {
            QCoro::Task<> shown = alerts_->showError(*failure);
            co_await shown;
        }
        co_return;
    }
    const VistrelRecord record(files->record);
    Analytics::track(
        QStringLiteral("vistrel_downloaded"),
        QVariantMap{{QStringLiteral("vistrel_id"), id},
                    {QStringLiteral("category"), record.categoryIdentifier().value_or(QStringLiteral("unknown"))},
                    {QStringLiteral("content_type"), record.type()}});
    try {
        const qint64 count =
            library_.dataStore().context().count(FetchRequest::of(QStringLiteral("Vistrel")));
        Analytics::applyUserProperties({{QStringLiteral("vistrel_count"), count}});
    } catch (const Error&) {
        // The count is skipped when the store cannot answer.
    }
    AppLogger::info(QStringLiteral("Successfully downloaded and saved vistrel ") + id);
    for (const std::optional<QString>& file :
         {std::optional<QString>(files->assetURL), std::optional<QString>(files->thumbnailURL),
          files->largeThumbnailURL, files->previewURL, files->largePreviewURL}) {
        if (file) {
            QFile::remove(*file);
        }
    }
}
