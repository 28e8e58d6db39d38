#include "AerialManager.h"

#include "AerialConstants.h"
#include "AerialError.h"
#include "AerialFileSystem.h"
#include "AerialIdentifiers.h"
#include "AerialManifest.h"
#include "AppLogger.h"
#include "ClockSleep.h"
#include "DaemonClient.h"
#include "FileError.h"
#include "IdentifierValidator.h"
#include "PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <qcoro/qcorofuture.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 storeLockPollMilliseconds = 50;
constexpr qint64 refreshStepMilliseconds = 500;
constexpr int modernRefreshSteps = 3;
constexpr qint64 exitTimeoutMilliseconds = 5000;
constexpr qint64 exitPollMilliseconds = 100;
constexpr qint64 relaunchTimeoutMilliseconds = 8000;
constexpr qint64 relaunchPollMilliseconds = 200;

const QString agentName = QStringLiteral("WallpaperAgent");
const QString extensionName = QStringLiteral("WallpaperAerialsExtension");

constexpr qint64 legacyRefreshSteps = 10;
constexpr qint64 selectionSettleMilliseconds = 750;
constexpr qint64 recentWriteMilliseconds = 15000;
constexpr int repairAttemptLimit = 2;
// The names System Settings runs under: its two bundle identifiers and its own name.
const QStringList systemSettingsNames{QStringLiteral("com.apple.SystemSettings"),
                                      QStringLiteral("com.apple.systempreferences"),
                                      QStringLiteral("System Settings")};

QString thisFile()
{
    return QString::fromUtf8(std::source_location::current().file_name());
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QSet<QString> idsOf(const QList<CustomAerialDefinition>& definitions)
{
    QSet<QString> ids;
    for (const CustomAerialDefinition& definition : definitions) {
        ids.insert(definition.vistrelId);
    }
    return ids;
}

QString setDescription(const QSet<QString>& ids)
{
    return QStringLiteral("[") + aerialIDListDescription(ids) + QStringLiteral("]");
}

} // namespace

AerialManager::AerialManager(AerialSystemMode mode, AerialEnvironment environment, QObject* parent)
    : QObject(parent), mode_(mode), environment_(std::move(environment)), paths_(environment_.systemRoot),
      wallpaperManager_(environment_), operationGate_(this)
{
    AppLogger::setEmoji(QStringLiteral("🕊️"), thisFile());
    paths_.createMissingStores();
}

AerialManager& AerialManager::sharedLegacy()
{
    static AerialManager* manager = new AerialManager(AerialSystemMode::legacy);
    return *manager;
}

AerialManager& AerialManager::sharedModern()
{
    static AerialManager* manager = new AerialManager(AerialSystemMode::modern);
    return *manager;
}

AerialSystemMode AerialManager::preferredMode(bool forceLegacyAerials, int systemMajorVersion)
{
    return !forceLegacyAerials && systemMajorVersion >= 26 ? AerialSystemMode::modern
                                                           : AerialSystemMode::legacy;
}

QCoro::Task<void> AerialManager::enterGate(const CancellationToken& cancellation)
{
    const CancellationToken token = cancellation;
    co_await operationGate_.acquire();
    operationToken_ = token;
    try {
        // A superseded operation keeps its place in the queue but never runs its body.
        token.throwIfCancelled();
        while (true) {
            bool acquired = false;
            storeLock_ = StoreLock::tryAcquire(paths_.lockFilePath, &acquired);
            if (acquired) {
                co_return;
            }
            co_await sleep(storeLockPollMilliseconds);
        }
    } catch (...) {
        operationToken_ = CancellationToken();
        operationGate_.release();
        throw;
    }
}

void AerialManager::leaveGate()
{
    storeLock_ = StoreLock();
    operationToken_ = CancellationToken();
    operationGate_.release();
}

QCoro::Task<void> AerialManager::sleep(qint64 milliseconds)
{
    // Waits are where the operation holding the gate notices it was cancelled.
    const CancellationToken token = operationToken_;
    token.throwIfCancelled();
    co_await ClockSleep(*environment_.clock, milliseconds, this);
    token.throwIfCancelled();
}

QCoro::Task<void> AerialManager::inBackground(const std::function<void()>& work)
{
    std::exception_ptr error;
    co_await QtConcurrent::run([&work, &error] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    });
    if (error) {
        std::rethrow_exception(error);
    }
}

template <typename T>
QCoro::Task<T> AerialManager::gated(std::function<QCoro::Task<T>()> body,
                                    const CancellationToken& cancellation)
{
    const CancellationToken token = cancellation;
    co_await enterGate(token);
    try {
        T result = co_await body();
        leaveGate();
        co_return result;
    } catch (...) {
        leaveGate();
        throw;
    }
}

QCoro::Task<bool> AerialManager::setCustomAerials(const QList<CustomAerialDefinition>& definitions)
{
    return gated<bool>([this, definitions] { return setCustomAerialsUnlocked(definitions); });
}

QCoro::Task<bool> AerialManager::stageCustomAerials(const QList<CustomAerialDefinition>& requested)
{
    return gated<bool>([this, requested] { return stageCustomAerialsUnlocked(requested); });
}

QCoro::Task<AerialReconciliationResult>
AerialManager::selectCustomAerials(const QMap<QString, QString>& selection,
                                   bool allowSystemSettingsEscalation)
{
    return gated<AerialReconciliationResult>([this, selection, allowSystemSettingsEscalation] {
        return selectCustomAerialsUnlocked(selection, allowSystemSettingsEscalation);
    });
}

QCoro::Task<AerialReconciliationResult>
AerialManager::validateAndRepair(const QList<CustomAerialDefinition>& stagedAerials,
                                 const QMap<QString, QString>& screenWallpapers, AerialReconcileReason reason,
                                 bool playbackActive, bool lockScreenEnabled,
                                 const CancellationToken& cancellation)
{
    return gated<AerialReconciliationResult>(
        [this, stagedAerials, screenWallpapers, reason, playbackActive, lockScreenEnabled] {
            return validateAndRepairUnlocked(stagedAerials, screenWallpapers, reason, playbackActive,
                                             lockScreenEnabled);
        },
        cancellation);
}

QCoro::Task<bool> AerialManager::setCustomAerialsUnlocked(const QList<CustomAerialDefinition>& requested)
{
    const QList<CustomAerialDefinition> definitions = requested;
    AppLogger::info(QStringLiteral("Requested custom aerial update for %1 mode: %2")
                        .arg(toString(mode_), aerialSummary(definitions)));
    const bool staged = co_await stageCustomAerialsUnlocked(definitions);
    const AerialReconciliationResult selected =
        co_await selectCustomAerialsUnlocked(screenWallpapers(definitions), true);
    co_return staged || selected.selectionChanged;
}

QCoro::Task<bool> AerialManager::stageCustomAerialsUnlocked(const QList<CustomAerialDefinition>& requested)
{
    const QList<CustomAerialDefinition> definitions =
        requested; // kept in the frame: the caller's list may go
    AppLogger::info(QStringLiteral("Staging %1 custom aerial assets for %2 mode: %3")
                        .arg(definitions.size())
                        .arg(toString(mode_), aerialSummary(definitions)));
    // Every id becomes a file name in the store.
    for (const CustomAerialDefinition& definition : definitions) {
        validateIdentifier(definition.vistrelId);
    }
    if (mode_ == AerialSystemMode::legacy) {
        co_return co_await stageCustomAerialsLegacy(definitions);
    }
    if (shouldUseHardenedModernStaging()) {
        co_return co_await stageCustomAerialsModernHardened(definitions);
    }
    co_return co_await stageCustomAerialsModernCompatibility(definitions);
}

QList<QUrl> AerialManager::wallpaperMonitorURLs() const
{
    QList<QUrl> urls{wallpaperManager_.storeURL(), wallpaperManager_.storeDirectoryURL()};
    const auto folder = [](const QString& path) { return QUrl::fromLocalFile(path + QLatin1Char('/')); };
    if (mode_ == AerialSystemMode::legacy) {
        urls << QUrl::fromLocalFile(paths_.legacyManifestPath) << folder(paths_.legacyCustomerPath)
             << folder(paths_.legacyVideosPath) << folder(paths_.legacySnapshotsPath);
        return urls;
    }
    urls << QUrl::fromLocalFile(paths_.modernManifestPath) << folder(paths_.modernWallpaperRootPath)
         << QUrl::fromLocalFile(QFileInfo(paths_.modernManifestPath).absolutePath())
         << folder(paths_.modernVideosPath) << folder(paths_.modernThumbnailsPath);
    if (environment_.isAtLeast27()) {
        urls << QUrl::fromLocalFile(paths_.modernManifestSourcePath)
             << QUrl::fromLocalFile(paths_.aerialPreferencesPath);
    }
    return urls;
}

QMap<QString, QString> AerialManager::screenWallpapers(const QList<CustomAerialDefinition>& definitions)
{
    QMap<QString, QString> map;
    for (const CustomAerialDefinition& definition : definitions) {
        if (!definition.screenID.isEmpty()) {
            map.insert(definition.screenID, definition.vistrelId);
        }
    }
    return map;
}

QString AerialManager::aerialSummary(const QList<CustomAerialDefinition>& definitions)
{
    if (definitions.isEmpty()) {
        return QStringLiteral("none");
    }
    QStringList items;
    for (const CustomAerialDefinition& definition : definitions) {
        items.append(definition.vistrelId + QStringLiteral("@screen:") + definition.screenID);
    }
    std::sort(items.begin(), items.end());
    return items.join(QStringLiteral(", "));
}

// ---- Product entries

QString AerialManager::fileURLText(const QString& path) const
{
    if (environment_.isAtLeast27()) {
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    }
    return QStringLiteral("file://") + path;
}

QString AerialManager::videoPath(const QString& id) const
{
    return mode_ == AerialSystemMode::modern ? paths_.modernVideoPath(id) : paths_.legacyVideoPath(id);
}

QString AerialManager::thumbnailPath(const QString& id) const
{
    return mode_ == AerialSystemMode::modern ? paths_.modernThumbnailPath(id)
                                             : paths_.legacyThumbnailPath(id);
}

AerialAsset AerialManager::makeProductAsset(qsizetype index, const CustomAerialDefinition& definition) const
{
    AerialAsset asset;
    const QString shotID = customAerialShotID(definition.vistrelId);
    asset.url4KSDR240FPS = fileURLText(videoPath(definition.vistrelId));
    asset.localizedNameKey = definition.title;
    asset.shotID = shotID;
    asset.showInTopLevel = true;
    asset.preferredOrder = index;
    asset.pointsOfInterest.insert(QStringLiteral("0"), shotID + QStringLiteral("_0"));
    asset.previewImage = fileURLText(thumbnailPath(definition.vistrelId));
    asset.accessibilityLabel = definition.title;
    asset.id = definition.vistrelId;
    asset.includeInShuffle = true;
    asset.subcategories = {AerialConstants::productSubcategoryID};
    asset.categories = {AerialConstants::productCategoryID};
    return asset;
}

AerialCategory AerialManager::makeProductCategory(const CustomAerialDefinition& first) const
{
    const QString thumbnail = fileURLText(thumbnailPath(first.vistrelId));
    const QString name = QStringLiteral("Vistrel");
    const QString description = QStringLiteral("Use Vistrel app to change custom wallpapers");
    AerialSubcategory subcategory;
    subcategory.previewImage = thumbnail;
    subcategory.preferredOrder = 0;
    subcategory.representativeAssetID = first.vistrelId;
    subcategory.id = AerialConstants::productSubcategoryID;
    subcategory.localizedNameKey = name;
    subcategory.localizedDescriptionKey = description;
    AerialCategory category;
    category.id = AerialConstants::productCategoryID;
    category.preferredOrder = mode_ == AerialSystemMode::modern && environment_.isAtLeast27() ? 1 : 0;
    category.previewImage = thumbnail;
    category.localizedNameKey = name;
    category.representativeAssetID = first.vistrelId;
    category.localizedDescriptionKey = description;
    category.subcategories = {subcategory};
    return category;
}

AerialAsset AerialManager::makeModernAerialAsset(qsizetype index,
                                                 const CustomAerialDefinition& definition) const
{
    return makeProductAsset(index, definition);
}

// ---- Staged checks

QSet<QString> AerialManager::currentManifestAerialIDs()
{
    const QString path =
        mode_ == AerialSystemMode::modern ? paths_.modernManifestPath : paths_.legacyManifestPath;
    if (!AerialFileSystem::exists(path)) {
        AppLogger::warning(QStringLiteral("Cannot load valid aerial IDs; manifest missing at ") + path);
        return {};
    }
    try {
        const QByteArray data = AerialFileSystem::read(path);
        QSet<QString> ids;
        if (mode_ == AerialSystemMode::modern && shouldUseHardenedModernStaging()) {
            const auto summary =
                ModernAerialManifestEditor::summary(data, AerialConstants::productCategoryID);
            ids = summary.systemAssetIDs | summary.vistrelAssetIDs;
        } else {
            for (const AerialAsset& asset : AerialManifest::decode(data).assets) {
                ids.insert(asset.id);
            }
        }
        AppLogger::info(QStringLiteral("Loaded %1 valid aerial IDs from %2 manifest")
                            .arg(ids.size())
                            .arg(toString(mode_)));
        return ids;
    } catch (const Error& error) {
        AppLogger::warning(QStringLiteral("Cannot load valid aerial IDs from %1: %2")
                               .arg(path, error.localizedDescription()));
        return {};
    }
}

bool AerialManager::areAerialAssetsStaged(const QList<CustomAerialDefinition>& definitions,
                                          const QString& manifestPath, bool isModern)
{
    if (!AerialFileSystem::exists(manifestPath)) {
        AppLogger::info(QStringLiteral("Aerial manifest missing for existing-state check: ") + manifestPath);
        return false;
    }
    try {
        const QByteArray data = AerialFileSystem::read(manifestPath);
        QSet<QString> existing;
        bool categoryPresent = false;
        qsizetype assetCount = 0;
        qsizetype categoryCount = 0;
        if (isModern && shouldUseHardenedModernStaging()) {
            const ModernManifestContext context = makeModernManifestContext(data);
            if (context.decision.base == ModernAerialManifestEditor::CatalogBase::bundled) {
                AppLogger::info(
                    QStringLiteral("Modern aerial catalog generation is stale - manifest must be rebased"));
                return false;
            }
            const auto summary =
                ModernAerialManifestEditor::summary(data, AerialConstants::productCategoryID);
            existing = summary.vistrelAssetIDs;
            categoryPresent = summary.hasVistrelCategory;
            assetCount = summary.assetCount;
            categoryCount = summary.categoryCount;
        } else {
            const AerialManifest manifest = AerialManifest::decode(data);
            for (const AerialAsset& asset : manifest.assetsInCategory(AerialConstants::productCategoryID)) {
                existing.insert(asset.id);
            }
            categoryPresent = std::any_of(manifest.categories.cbegin(), manifest.categories.cend(),
                                          [](const AerialCategory& category) {
                                              return category.id == AerialConstants::productCategoryID;
                                          });
            assetCount = manifest.assets.size();
            categoryCount = manifest.categories.size();
        }
        AppLogger::info(QStringLiteral("Existing %1 manifest check: bytes=%2, assets=%3, categories=%4, "
                                       "vistrelAssets=%5, vistrelCategory=%6, requested=%7")
                            .arg(isModern ? QStringLiteral("modern") : QStringLiteral("legacy"))
                            .arg(data.size())
                            .arg(assetCount)
                            .arg(categoryCount)
                            .arg(existing.size())
                            .arg(boolText(categoryPresent), aerialSummary(definitions)));
        if (existing.size() != definitions.size()) {
            AppLogger::info(QStringLiteral("Aerial count mismatch: existing=%1, desired=%2")
                                .arg(existing.size())
                                .arg(definitions.size()));
            return false;
        }
        const QSet<QString> requested = idsOf(definitions);
        if (existing != requested) {
            AppLogger::info(QStringLiteral("Aerial IDs mismatch: existing=%1, desired=%2")
                                .arg(setDescription(existing), setDescription(requested)));
            return false;
        }
        if (!definitions.isEmpty() && !categoryPresent) {
            AppLogger::info(QStringLiteral("Vistrel category is missing from the manifest"));
            return false;
        }
        for (const CustomAerialDefinition& definition : definitions) {
            const QString video = isModern ? paths_.modernVideoPath(definition.vistrelId)
                                           : paths_.legacyVideoPath(definition.vistrelId);
            const QString thumbnail = isModern ? paths_.modernThumbnailPath(definition.vistrelId)
                                               : paths_.legacyThumbnailPath(definition.vistrelId);
            if (!AerialFileSystem::exists(video)) {
                AppLogger::info(QStringLiteral("Video file missing: ") + video);
                return false;
            }
            if (!AerialFileSystem::exists(thumbnail)) {
                AppLogger::info(QStringLiteral("Thumbnail file missing: ") + thumbnail);
                return false;
            }
        }
        return true;
    } catch (const Error& error) {
        AppLogger::warning(QStringLiteral("Failed to check existing aerials: ") +
                           error.localizedDescription());
        return false;
    }
}

// ---- Manifest update

QList<AerialAsset> AerialManager::updateManifest(const QList<CustomAerialDefinition>& definitions,
                                                 const QString& path)
{
    const PreparedManifestUpdate prepared = prepareManifestUpdate(definitions, path);
    writeManifestUpdate(prepared);
    return prepared.previousProductAssets;
}

AerialManager::PreparedManifestUpdate
AerialManager::prepareManifestUpdate(const QList<CustomAerialDefinition>& definitions, const QString& path)
{
    const QString modeWord = toString(mode_);
    AppLogger::info(QStringLiteral("Loading %1 aerial manifest at %2").arg(modeWord, path));
    const QByteArray data = AerialFileSystem::read(path);
    AerialManifest manifest;
    try {
        manifest = AerialManifest::decode(data);
    } catch (const Error& error) {
        AppLogger::error(
            QStringLiteral("Failed to decode %1 aerial manifest before update: path=%2, bytes=%3, error=%4")
                .arg(modeWord, path)
                .arg(data.size())
                .arg(error.description()));
        throw;
    }
    const QString productID = AerialConstants::productCategoryID;
    const QList<AerialAsset> previous = manifest.assetsInCategory(productID);
    const auto isProductCategory = [&](const AerialCategory& category) { return category.id == productID; };
    const bool hadCategory =
        std::any_of(manifest.categories.cbegin(), manifest.categories.cend(), isProductCategory);
    const auto missingRepresentative =
        std::count_if(manifest.categories.cbegin(), manifest.categories.cend(),
                      [](const AerialCategory& c) { return c.representativeAssetID.isEmpty(); });
    AppLogger::info(
        QStringLiteral("Decoded %1 manifest: bytes=%2, assets=%3, categories=%4, vistrelAssets=%5, "
                       "vistrelCategory=%6, categoriesMissingRepresentativeAssetID=%7")
            .arg(modeWord)
            .arg(data.size())
            .arg(manifest.assets.size())
            .arg(manifest.categories.size())
            .arg(previous.size())
            .arg(boolText(hadCategory))
            .arg(missingRepresentative));

    QList<AerialAsset> assets;
    for (const AerialAsset& asset : manifest.assets) {
        if (!asset.belongsToCategory(productID)) {
            assets.append(asset);
        }
    }
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        assets.append(makeProductAsset(i, definitions[i]));
    }

    QList<AerialCategory> categories = manifest.categories;
    if (!definitions.isEmpty()) {
        const CustomAerialDefinition& first = definitions.first();
        const auto existing = std::find_if(categories.begin(), categories.end(), isProductCategory);
        if (existing == categories.end()) {
            categories.append(makeProductCategory(first));
            AppLogger::info(QStringLiteral("Added Vistrel category with representativeAssetID=") +
                            first.vistrelId);
        } else {
            const AerialCategory fresh = makeProductCategory(first);
            existing->preferredOrder = fresh.preferredOrder;
            existing->previewImage = fresh.previewImage;
            existing->representativeAssetID = first.vistrelId;
            bool subcategoryUpdated = false;
            for (AerialSubcategory& subcategory : existing->subcategories) {
                if (subcategory.id == AerialConstants::productSubcategoryID) {
                    subcategory.previewImage = fresh.previewImage;
                    subcategory.representativeAssetID = first.vistrelId;
                    subcategoryUpdated = true;
                    break;
                }
            }
            AppLogger::info(
                QStringLiteral("Updated Vistrel category representativeAssetID=%1, subcategoryUpdated=%2")
                    .arg(first.vistrelId, boolText(subcategoryUpdated)));
        }
    } else {
        categories.removeIf(isProductCategory);
        AppLogger::info(
            QStringLiteral("Removed Vistrel category for empty aerial update: hadVistrelCategory=") +
            boolText(hadCategory));
    }
    manifest.assets = assets;
    manifest.categories = categories;
    if (std::all_of(categories.cbegin(), categories.cend(), isProductCategory)) {
        throw AerialError::invalidManifest(
            QStringLiteral("Manifest would have no system categories after update"));
    }
    const QSet<QString> desired = idsOf(definitions);
    AppLogger::info(QStringLiteral("Prepared %1 manifest update: finalAssets=%2, finalCategories=%3, "
                                   "finalVistrelAssets=%4, desiredIDs=%5")
                        .arg(modeWord)
                        .arg(manifest.assets.size())
                        .arg(manifest.categories.size())
                        .arg(definitions.size())
                        .arg(aerialIDListDescription(desired)));
    if (!environment_.isAtLeast27()) {
        for (AerialAsset& asset : manifest.assets) {
            asset.variant.reset();
            asset.videoGravity.reset();
        }
    }
    const QByteArray encoded = manifest.encode();

    const QString temporary = QDir::tempPath() + QStringLiteral("/vistrel_manifest_") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                              QStringLiteral(".tmp");
    const auto removeTemporary = [&] {
        if (AerialFileSystem::exists(temporary)) {
            try {
                AerialFileSystem::remove(temporary);
            } catch (const Error&) {
            }
        }
    };
    try {
        AerialFileSystem::writeReplacing(temporary, encoded);
        const QByteArray copy = AerialFileSystem::read(temporary);
        const AerialManifest check = AerialManifest::decode(copy);
        AppLogger::info(
            QStringLiteral("Verified temp %1 manifest before write: bytes=%2, assets=%3, categories=%4, "
                           "vistrelAssets=%5")
                .arg(modeWord)
                .arg(copy.size())
                .arg(check.assets.size())
                .arg(check.categories.size())
                .arg(check.assetsInCategory(productID).size()));
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Failed to write manifest: ") + error.description());
        removeTemporary();
        throw;
    }
    removeTemporary();
    return {path, encoded, previous, desired, definitions.size()};
}

void AerialManager::writeManifestUpdate(const PreparedManifestUpdate& prepared)
{
    const QString modeWord = toString(mode_);
    try {
        // Written whole beside the manifest and renamed, so the system never reads a half-written file.
        AerialFileSystem::writeReplacing(prepared.path, prepared.data);
        const QByteArray written = AerialFileSystem::read(prepared.path);
        const AerialManifest result = AerialManifest::decode(written);
        QSet<QString> writtenIDs;
        for (const AerialAsset& asset : result.assetsInCategory(AerialConstants::productCategoryID)) {
            writtenIDs.insert(asset.id);
        }
        AppLogger::info(
            QStringLiteral("Verified written %1 manifest: bytes=%2, assets=%3, categories=%4, "
                           "vistrelIDs=%5, desiredIDsMatch=%6")
                .arg(modeWord)
                .arg(written.size())
                .arg(result.assets.size())
                .arg(result.categories.size())
                .arg(aerialIDListDescription(writtenIDs), boolText(writtenIDs == prepared.desiredIDs)));
        // Other ids read back mean another writer replaced the file after ours: stop before media are
        // removed or services restarted for a manifest this run did not write; the next run starts again.
        if (writtenIDs != prepared.desiredIDs) {
            throw AerialError::invalidManifest(
                QStringLiteral("Written manifest did not contain exactly the desired Vistrel IDs"));
        }
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Failed to write manifest: ") + error.description());
        throw;
    }
    AppLogger::info(QStringLiteral("Updated %1 manifest with %2 custom aerials")
                        .arg(modeWord)
                        .arg(prepared.definitionCount));
}

// ---- Modern staging

QCoro::Task<bool>
AerialManager::stageCustomAerialsModernHardened(const QList<CustomAerialDefinition>& requested)
{
    const QList<CustomAerialDefinition> definitions =
        requested; // kept in the frame: the caller's list may go
    if (!extensionMetadataPresent()) {
        if (environment_.isAtLeast27()) {
            throw AerialError::invalidManifest(
                QStringLiteral("Apple's installed aerial catalog metadata is unavailable; refusing an "
                               "unverified macOS 27 update"));
        }
        AppLogger::warning(QStringLiteral("Apple's installed aerial catalog metadata is unavailable; using "
                                          "the compatibility staging path"));
        co_return co_await stageCustomAerialsModernCompatibility(definitions);
    }
    if (areAerialAssetsStaged(definitions, paths_.modernManifestPath, true)) {
        if (AerialFileSystem::exists(paths_.serviceRefreshMarkerPath)) {
            AppLogger::warning(QStringLiteral("Modern assets are staged but a previous service refresh did "
                                              "not complete; retrying refresh"));
            co_await refreshServicesForStagedAssets();
            clearServiceRefreshMarker();
            co_return true;
        }
        AppLogger::info(
            QStringLiteral("Aerial assets already staged in modern system - skipping manifest/file update"));
        co_return false;
    }
    for (const QString& folder :
         {paths_.modernManifestDirectoryPath, paths_.modernVideosPath, paths_.modernThumbnailsPath}) {
        const bool existed = AerialFileSystem::isDirectory(folder);
        AerialFileSystem::createDirectory(folder);
        AppLogger::info(QStringLiteral("Ensured modern aerial directory exists: %1 existed=%2")
                            .arg(folder, boolText(existed)));
    }
    const ModernManifestUpdate update = prepareModernManifestUpdate(definitions);
    QList<ModernAerialFileInstaller::PreparedReplacement> replacements;
    co_await inBackground([&] { replacements = prepareModernMediaReplacements(definitions); });
    try {
        verifyModernCatalogUnchanged(update);
        co_await inBackground([&] { installReplacements(replacements); });
        verifyModernCatalogUnchanged(update);
        writeServiceRefreshMarker(update.expectedSource);
        commitModernManifestUpdate(update);
        cleanupModernAerialFiles(update.previousVistrelIDs - idsOf(definitions));
        co_await refreshServicesForStagedAssets();
        clearServiceRefreshMarker();
    } catch (...) {
        ModernAerialFileInstaller::discardTemporaryFiles(replacements);
        throw;
    }
    AppLogger::info(QStringLiteral("Staged modern manifest with %1 aerials").arg(definitions.size()));
    ModernAerialFileInstaller::discardTemporaryFiles(replacements);
    co_return true;
}

QCoro::Task<bool>
AerialManager::stageCustomAerialsModernCompatibility(const QList<CustomAerialDefinition>& requested)
{
    const QList<CustomAerialDefinition> definitions =
        requested; // kept in the frame: the caller's list may go
    if (areAerialAssetsStaged(definitions, paths_.modernManifestPath, true)) {
        co_return false;
    }
    AerialFileSystem::createDirectory(paths_.modernVideosPath);
    AerialFileSystem::createDirectory(paths_.modernThumbnailsPath);
    // The manifest is checked first; the media go in before it names them, and the old media go only
    // after it no longer does.
    const PreparedManifestUpdate manifest = prepareManifestUpdate(definitions, paths_.modernManifestPath);
    QList<ModernAerialFileInstaller::PreparedReplacement> replacements;
    co_await inBackground([&] {
        replacements = prepareModernMediaReplacements(definitions);
        installReplacements(replacements);
    });
    writeManifestUpdate(manifest);
    QSet<QString> previousIDs;
    for (const AerialAsset& asset : manifest.previousProductAssets) {
        previousIDs.insert(asset.id);
    }
    cleanupModernAerialFiles(previousIDs - idsOf(definitions));
    co_await refreshServicesForStagedAssets();
    co_return true;
}

QList<ModernAerialFileInstaller::PreparedReplacement>
AerialManager::prepareModernMediaReplacements(const QList<CustomAerialDefinition>& definitions)
{
    QList<ModernAerialFileInstaller::PreparedReplacement> replacements;
    try {
        for (const CustomAerialDefinition& definition : definitions) {
            const auto video = ModernAerialFileInstaller::prepareReplacement(
                definition.videoURL, QUrl::fromLocalFile(paths_.modernVideoPath(definition.vistrelId)), true,
                *environment_.clock);
            if (video) {
                replacements.append(*video);
            }
            const auto thumbnail = ModernAerialFileInstaller::prepareReplacement(
                definition.thumbnailURL,
                QUrl::fromLocalFile(paths_.modernThumbnailPath(definition.vistrelId)), false,
                *environment_.clock);
            if (thumbnail) {
                replacements.append(*thumbnail);
            }
        }
    } catch (...) {
        ModernAerialFileInstaller::discardTemporaryFiles(replacements);
        throw;
    }
    return replacements;
}

void AerialManager::installReplacements(QList<ModernAerialFileInstaller::PreparedReplacement>& replacements)
{
    try {
        for (const auto& replacement : replacements) {
            // rename() swaps the complete copy in for an existing file in one step, or moves it into place.
            AerialFileSystem::rename(replacement.temporaryURL.toLocalFile(),
                                     replacement.destinationURL.toLocalFile());
            AppLogger::info(QStringLiteral("Installed modern aerial file: ") +
                            QFileInfo(replacement.destinationURL.toLocalFile()).fileName());
        }
    } catch (...) {
        ModernAerialFileInstaller::discardTemporaryFiles(replacements);
        throw;
    }
}

void AerialManager::writeServiceRefreshMarker(const QString& source)
{
    AerialFileSystem::writeReplacing(paths_.serviceRefreshMarkerPath, source.toUtf8());
}

void AerialManager::clearServiceRefreshMarker()
{
    if (AerialFileSystem::exists(paths_.serviceRefreshMarkerPath)) {
        AerialFileSystem::remove(paths_.serviceRefreshMarkerPath);
    }
}

void AerialManager::cleanupModernAerialFiles(const QSet<QString>& ids)
{
    removeStaleMedia(ids, AerialSystemMode::modern);
}

void AerialManager::removeStaleMedia(const QSet<QString>& ids, AerialSystemMode layout)
{
    const bool modern = layout == AerialSystemMode::modern;
    for (const QString& id : ids) {
        // Ids read back from a manifest are checked before any path is built from them.
        try {
            validateIdentifier(id);
        } catch (const Error& error) {
            AppLogger::warning(QStringLiteral("Skipping removal of media for an unsafe aerial id: ") +
                               error.localizedDescription());
            continue;
        }
        const struct {
            QString path;
            QString label;
            QString fileName;
        } files[] = {{modern ? paths_.modernVideoPath(id) : paths_.legacyVideoPath(id),
                      QStringLiteral("video"), id + QStringLiteral(".mov")},
                     {modern ? paths_.modernThumbnailPath(id) : paths_.legacyThumbnailPath(id),
                      QStringLiteral("thumbnail"),
                      modern ? id + QStringLiteral(".png") : QStringLiteral("asset-preview-%1.jpg").arg(id)}};
        for (const auto& file : files) {
            if (!AerialFileSystem::exists(file.path)) {
                continue;
            }
            try {
                AerialFileSystem::remove(file.path);
                AppLogger::info(QStringLiteral("Removed %1 %2 file: %3")
                                    .arg(toString(layout), file.label, file.fileName));
            } catch (const Error& error) {
                AppLogger::warning(QStringLiteral("Could not remove %1 %2 file: %3")
                                       .arg(toString(layout), file.label, file.fileName));
                AppLogger::error(error);
            }
        }
    }
}

// ---- Modern catalog update

std::optional<QString> AerialManager::currentAerialResourcePath() const
{
    // On this platform the aerial preferences domain is that file; without it there is no answer.
    if (!AerialFileSystem::exists(paths_.aerialPreferencesPath)) {
        return std::nullopt;
    }
    QString text;
    try {
        const QVariant root = PropertyList::fromData(AerialFileSystem::read(paths_.aerialPreferencesPath));
        if (root.typeId() != QMetaType::QVariantMap) {
            return std::nullopt;
        }
        const QVariant value = root.toMap().value(QStringLiteral("remoteResourceURL"));
        if (value.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        text = value.toString();
    } catch (const Error&) {
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.path().isEmpty()) {
        return std::nullopt;
    }
    return url.path();
}

bool AerialManager::extensionMetadataPresent() const
{
    return AerialFileSystem::exists(paths_.extensionCatalogPath) &&
           AerialFileSystem::exists(paths_.extensionExecutablePath);
}

std::optional<QString> AerialManager::readSourceMarker() const
{
    const std::optional<QByteArray> data = AerialFileSystem::readIfPresent(paths_.modernManifestSourcePath);
    if (!data) {
        return std::nullopt;
    }
    return QString::fromUtf8(*data);
}

// The one resource path the installed extension names; throws unless there is exactly one.
QString AerialManager::singleTrustedResourcePath() const
{
    const QSet<QString> found = ModernAerialManifestEditor::trustedResourcePaths(
        AerialFileSystem::read(paths_.extensionExecutablePath));
    if (found.size() != 1) {
        throw AerialError::invalidManifest(QStringLiteral(
            "Could not identify one trusted aerial resource generation in Apple's installed extension"));
    }
    return *found.cbegin();
}

bool AerialManager::shouldUseHardenedModernStaging() const
{
    if (environment_.isAtLeast27()) {
        return true;
    }
    if (!extensionMetadataPresent()) {
        return false;
    }
    const std::optional<QString> source = readSourceMarker();
    const bool refreshPending = AerialFileSystem::exists(paths_.serviceRefreshMarkerPath);
    const std::optional<QString> current = currentAerialResourcePath();
    std::optional<QString> extensionPath;
    if (const auto executable = AerialFileSystem::readIfPresent(paths_.extensionExecutablePath)) {
        const QSet<QString> found = ModernAerialManifestEditor::trustedResourcePaths(*executable);
        if (found.size() == 1) {
            extensionPath = *found.cbegin();
        }
    }
    if (refreshPending) {
        return true;
    }
    if (!source || !current || !extensionPath) {
        return false;
    }
    const QString trimmedCurrent = ModernAerialManifestEditor::trimmed(*current);
    if (ModernAerialManifestEditor::trimmed(*source) == trimmedCurrent) {
        return false;
    }
    return ModernAerialManifestEditor::trimmed(*extensionPath) == trimmedCurrent;
}

AerialManager::ModernManifestContext
AerialManager::makeModernManifestContext(const std::optional<QByteArray>& localData) const
{
    const QByteArray bundled = AerialFileSystem::read(paths_.extensionCatalogPath);
    const std::optional<QString> installedSource = readSourceMarker();
    const std::optional<QString> current = currentAerialResourcePath();
    const QString bundledSource = singleTrustedResourcePath();
    const auto decision = ModernAerialManifestEditor::catalogDecision(
        localData, bundled, installedSource, current, bundledSource, AerialConstants::productCategoryID);
    const QByteArray base = decision.base == ModernAerialManifestEditor::CatalogBase::bundled
                                ? bundled
                                : localData.value_or(QByteArray());
    return {installedSource, bundledSource, decision, base};
}

AerialManager::ModernManifestUpdate
AerialManager::prepareModernManifestUpdate(const QList<CustomAerialDefinition>& definitions) const
{
    const std::optional<QByteArray> local = AerialFileSystem::readIfPresent(paths_.modernManifestPath);
    QSet<QString> previous;
    if (local) {
        try {
            previous = ModernAerialManifestEditor::summary(*local, AerialConstants::productCategoryID)
                           .vistrelAssetIDs;
        } catch (const std::exception&) {
        }
    }
    const ModernManifestContext context = makeModernManifestContext(local);
    const bool rebased = context.decision.base == ModernAerialManifestEditor::CatalogBase::bundled;
    if (rebased) {
        AppLogger::warning(
            QStringLiteral(
                "Rebasing modern aerial catalog from Apple's trusted bundled generation: installedSource=%1, "
                "bundledSource=%2, expectedSource=%3")
                .arg(context.installedSource ? ModernAerialManifestEditor::trimmed(*context.installedSource)
                                             : QStringLiteral("missing"),
                     context.bundledSource, context.decision.expectedSource));
    }
    QList<AerialAsset> assets;
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        assets.append(makeModernAerialAsset(i, definitions[i]));
    }
    const std::optional<AerialCategory> category =
        definitions.isEmpty() ? std::nullopt : std::optional(makeProductCategory(definitions.first()));
    const QByteArray merged = ModernAerialManifestEditor::mergedCatalog(context.baseData, assets, category,
                                                                        AerialConstants::productCategoryID);
    const auto summary = ModernAerialManifestEditor::summary(merged, AerialConstants::productCategoryID);
    const QSet<QString> desired = idsOf(definitions);
    if (summary.systemCategoryIDs.isEmpty()) {
        throw AerialError::invalidManifest(
            QStringLiteral("Manifest would have no system categories after update"));
    }
    if (desired.size() != definitions.size()) {
        throw AerialError::invalidManifest(
            QStringLiteral("Duplicate Vistrel IDs were supplied for modern staging"));
    }
    if (summary.vistrelAssetIDs != desired) {
        throw AerialError::invalidManifest(
            QStringLiteral("Prepared manifest did not contain exactly the desired Vistrel IDs"));
    }
    if (summary.hasVistrelCategory != !definitions.isEmpty()) {
        throw AerialError::invalidManifest(
            QStringLiteral("Prepared manifest Vistrel category did not match the desired state"));
    }
    AppLogger::info(QStringLiteral("Prepared lossless modern manifest update: rebased=%1, finalAssets=%2, "
                                   "finalCategories=%3, finalVistrelAssets=%4, desiredIDs=%5")
                        .arg(boolText(rebased))
                        .arg(summary.assetCount)
                        .arg(summary.categoryCount)
                        .arg(summary.vistrelAssetCount)
                        .arg(aerialIDListDescription(desired)));
    return {merged,
            context.decision.expectedSource,
            context.bundledSource,
            context.installedSource,
            local,
            context.decision.shouldWriteSource,
            rebased,
            previous,
            desired};
}

void AerialManager::verifyModernCatalogUnchanged(const ModernManifestUpdate& update) const
{
    const std::optional<QString> current = currentAerialResourcePath();
    if (!current || ModernAerialManifestEditor::trimmed(*current) != update.expectedSource) {
        throw AerialError::invalidManifest(
            QStringLiteral("Apple's aerial resource URL changed while Vistrel was "
                           "preparing media; retrying after the system update settles"));
    }
    if (update.rebased && singleTrustedResourcePath() != update.bundledSource) {
        throw AerialError::invalidManifest(
            QStringLiteral("Apple's installed aerial extension changed while Vistrel was preparing media"));
    }
    const std::optional<QString> source = readSourceMarker();
    const bool sourceSame = (!source && !update.observedInstalledSource) ||
                            (source && update.observedInstalledSource &&
                             ModernAerialManifestEditor::trimmed(*source) ==
                                 ModernAerialManifestEditor::trimmed(*update.observedInstalledSource));
    if (!sourceSame) {
        throw AerialError::invalidManifest(QStringLiteral("Apple updated manifest.source while Vistrel was "
                                                          "preparing media; retrying with the new catalog"));
    }
    if (AerialFileSystem::readIfPresent(paths_.modernManifestPath) != update.observedLocalData) {
        throw AerialError::invalidManifest(QStringLiteral(
            "Apple updated entries.json while Vistrel was preparing media; retrying with the new catalog"));
    }
}

void AerialManager::commitModernManifestUpdate(const ModernManifestUpdate& update) const
{
    AerialFileSystem::writeReplacing(paths_.modernManifestPath, update.data);
    if (update.shouldWriteSource) {
        const std::optional<QString> current = currentAerialResourcePath();
        const QString changed =
            QStringLiteral("Apple's aerial generation changed while Vistrel was committing the catalog");
        if (!current || ModernAerialManifestEditor::trimmed(*current) != update.expectedSource) {
            throw AerialError::invalidManifest(changed);
        }
        if (singleTrustedResourcePath() != update.bundledSource) {
            throw AerialError::invalidManifest(changed);
        }
        const QByteArray encoded = update.expectedSource.toUtf8();
        if (QString::fromUtf8(encoded) != update.expectedSource) {
            throw AerialError::invalidManifest(
                QStringLiteral("Could not encode the expected manifest source"));
        }
        AerialFileSystem::writeReplacing(paths_.modernManifestSourcePath, encoded);
    }
    const auto summary = ModernAerialManifestEditor::summary(
        AerialFileSystem::read(paths_.modernManifestPath), AerialConstants::productCategoryID);
    if (summary.systemCategoryIDs.isEmpty()) {
        throw AerialError::invalidManifest(QStringLiteral("Written manifest has no system categories"));
    }
    if (summary.vistrelAssetIDs != update.desiredVistrelIDs) {
        throw AerialError::invalidManifest(
            QStringLiteral("Written manifest did not contain exactly the desired Vistrel IDs"));
    }
    const QString source = ModernAerialManifestEditor::trimmed(
        QString::fromUtf8(AerialFileSystem::read(paths_.modernManifestSourcePath)));
    if (source != update.expectedSource) {
        throw AerialError::invalidManifest(
            QStringLiteral("Written manifest source did not match Apple's current resource generation"));
    }
    AppLogger::info(QStringLiteral("Committed modern manifest atomically: rebased=%1, source=%2")
                        .arg(boolText(update.rebased), source));
}

// ---- Legacy staging

QString AerialManager::legacyStorePath() const
{
    return QFileInfo(paths_.legacyCustomerPath).absolutePath();
}

QString AerialManager::legacyDatabasePath() const
{
    return legacyStorePath() + QStringLiteral("/Aerial.sqlite");
}

QCoro::Task<bool> AerialManager::stageCustomAerialsLegacy(const QList<CustomAerialDefinition>& requested)
{
    const QList<CustomAerialDefinition> definitions = requested;
    if (areAerialAssetsStaged(definitions, paths_.legacyManifestPath, false)) {
        AppLogger::info(
            QStringLiteral("Aerial assets already staged in legacy system - skipping manifest/file update"));
        co_return false;
    }
    if (!hasLegacyWritePermissions()) {
        // A reply of true is only believed once the store shows it.
        const bool fixed = co_await fixLegacyPermissionsViaDaemon();
        if (!fixed || !hasLegacyWritePermissions()) {
            AppLogger::warning(
                QStringLiteral("Cannot write to legacy aerial directory - no write permissions"));
            co_return false;
        }
    }
    // The manifest is built and checked first but written only after the media it points to are in place.
    const PreparedManifestUpdate prepared = prepareManifestUpdate(definitions, paths_.legacyManifestPath);
    QSet<QString> cleanupIDs;
    for (const AerialAsset& asset : prepared.previousProductAssets) {
        cleanupIDs.insert(asset.id);
    }
    cleanupIDs -= prepared.desiredIDs;
    AppLogger::info(QStringLiteral("Legacy cleanup IDs after manifest update: ") +
                    aerialIDListDescription(cleanupIDs));
    for (const CustomAerialDefinition& definition : definitions) {
        co_await inBackground([this, &definition] { stageLegacyMedia(definition); });
        AppLogger::info(QStringLiteral("Copied legacy aerial %1: videoBytes=%2, thumbnailBytes=%3")
                            .arg(definition.vistrelId,
                                 fileSizeDescription(paths_.legacyVideoPath(definition.vistrelId)),
                                 fileSizeDescription(paths_.legacyThumbnailPath(definition.vistrelId))));
    }
    writeManifestUpdate(prepared);
    cleanupLegacyAerialFiles(cleanupIDs);
    const QString database = legacyDatabasePath();
    if (AerialFileSystem::exists(database)) {
        // The service rebuilds its database when it is gone.
        try {
            AerialFileSystem::remove(database);
            AppLogger::info(QStringLiteral("Removed Aerial.sqlite to force refresh"));
        } catch (const Error& error) {
            AppLogger::warning(QStringLiteral("Could not remove Aerial.sqlite: ") +
                               error.localizedDescription());
        }
    }
    co_await refreshServicesForStagedAssets();
    AppLogger::info(QStringLiteral("Staged legacy manifest with %1 custom aerials").arg(definitions.size()));
    co_return true;
}

// Puts one aerial's video and preview in place, each as a complete byte copy renamed over the old file.
void AerialManager::stageLegacyMedia(const CustomAerialDefinition& definition)
{
    const auto place = [](const QUrl& source, const QString& destination) {
        const QString temporary = AerialFileSystem::temporaryPathBeside(destination);
        try {
            AerialFileSystem::copyFile(source.toLocalFile(), temporary);
            // Other members of the store's group may replace it later.
            if (::chmod(QFile::encodeName(temporary).constData(), 0664) != 0) {
                throw FileError(FileError::Operation::changeMode, temporary, errno);
            }
            AerialFileSystem::rename(temporary, destination);
        } catch (...) {
            if (AerialFileSystem::exists(temporary)) {
                try {
                    AerialFileSystem::remove(temporary);
                } catch (const Error&) {
                }
            }
            throw;
        }
    };
    place(definition.videoURL, paths_.legacyVideoPath(definition.vistrelId));
    place(definition.thumbnailURL, paths_.legacyThumbnailPath(definition.vistrelId));
}

bool AerialManager::hasLegacyWritePermissions() const
{
    const QString base = legacyStorePath();
    for (const QString& path : {base, paths_.legacyCustomerPath, paths_.legacySnapshotsPath,
                                paths_.legacyManifestPath, paths_.legacyVideosPath}) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            continue;
        }
        if (!isGroupWritable(path)) {
            AppLogger::info(QStringLiteral("Legacy path not group-writable: ") + path);
            return false;
        }
    }
    return true;
}

bool AerialManager::isGroupWritable(const QString& path) const
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        AppLogger::error(QStringLiteral("Error reading permissions for %1: %2")
                             .arg(path, QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    const mode_t mode = info.st_mode & 0777;
    const bool folder = S_ISDIR(info.st_mode);
    const mode_t wanted = folder ? 0775 : 0664;
    if (mode != wanted) {
        AppLogger::info(QStringLiteral("Legacy %1 permissions incorrect: %2 - expected %3, got %4")
                            .arg(folder ? QStringLiteral("directory") : QStringLiteral("file"), path,
                                 QString::number(wanted, 8), QString::number(mode, 8)));
        return false;
    }
    const struct passwd* owner = ::getpwuid(info.st_uid);
    const struct group* group = ::getgrgid(info.st_gid);
    const QString ownerName = owner ? QString::fromLocal8Bit(owner->pw_name) : QStringLiteral("nil");
    const QString groupName = group ? QString::fromLocal8Bit(group->gr_name) : QStringLiteral("nil");
    if (ownerName != QLatin1String("root") || groupName != environment_.legacyStoreGroup) {
        AppLogger::info(QStringLiteral("Legacy path ownership check failed: %1 - owner: %2, group: %3")
                            .arg(path, ownerName, groupName));
        return false;
    }
    bool member = ::geteuid() == 0 || ::getegid() == info.st_gid;
    if (!member) {
        const int count = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(std::max(count, 0));
        if (count > 0 && ::getgroups(count, groups.data()) == count) {
            member = std::find(groups.cbegin(), groups.cend(), info.st_gid) != groups.cend();
        }
    }
    if (!member) {
        AppLogger::info(QStringLiteral("Legacy path group is not one of this user's: %1 - group: %2")
                            .arg(path, groupName));
        return false;
    }
    return true;
}

QCoro::Task<bool> AerialManager::fixLegacyPermissionsViaDaemon()
{
    const DaemonClient* client = DaemonClient::shared();
    if (!client) {
        throw AerialError(AerialError::Kind::daemonUnavailable);
    }
    co_return co_await client->fixLegacyFilePermissions();
}

void AerialManager::cleanupLegacyAerialFiles(const QSet<QString>& ids)
{
    removeStaleMedia(ids, AerialSystemMode::legacy);
}

QString AerialManager::fileSizeDescription(const QString& path)
{
    const std::optional<qint64> size = AerialFileSystem::size(path);
    return size ? QString::number(*size) : QStringLiteral("missing");
}

// ---- Selection and reset

QString AerialManager::selectionSummary(const QMap<QString, QString>& selection)
{
    QStringList parts;
    for (auto it = selection.cbegin(); it != selection.cend(); ++it) {
        parts.append(it.key() + QLatin1Char('=') + it.value());
    }
    return parts.join(QStringLiteral(", "));
}

void AerialManager::clearRepairState()
{
    ambiguousRepairAttempted_ = false;
    repairAttemptSignature_.reset();
    repairAttemptCount_ = 0;
}

QCoro::Task<AerialReconciliationResult>
AerialManager::selectCustomAerialsUnlocked(const QMap<QString, QString>& requested,
                                           bool allowSystemSettingsEscalation)
{
    const QMap<QString, QString> selection = requested;
    const auto result = [](bool changed, bool repaired, bool escalated, const char* message) {
        AerialReconciliationResult value;
        value.selectionChanged = changed;
        value.repaired = repaired;
        value.escalatedSystemSettings = escalated;
        value.message = QString::fromUtf8(message);
        return value;
    };
    if (selection.isEmpty()) {
        wallpaperManager_.resetToDefaults();
        lastWallpaperWriteDate_ = environment_.clock->now();
        if (environment_.isAtLeast27()) {
            co_await restartWallpaperServices(true);
        } else {
            killProcess(agentName);
        }
        shownSignature_.reset();
        co_return result(true, false, false, "Reset custom aerial wallpaper selection");
    }
    if (wallpaperManager_.isConfiguredForAerials(selection)) {
        clearRepairState();
        AppLogger::info(QStringLiteral("Wallpaper selection already matches desired displays: ") +
                        selectionSummary(selection));
        co_return result(false, false, false, "Wallpaper selection already matched");
    }
    co_await writeSelectionAndRefresh(selection);
    if (wallpaperManager_.isConfiguredForAerials(selection)) {
        clearRepairState();
        co_return result(true, false, false, "Selected custom aerial wallpapers");
    }
    if (allowSystemSettingsEscalation && isSystemSettingsRunning()) {
        AppLogger::warning(
            QStringLiteral("Wallpaper selection did not validate; escalating by quitting System Settings"));
        terminateSystemSettings();
        co_await writeSelectionAndRefresh(selection);
        if (wallpaperManager_.isConfiguredForAerials(selection)) {
            co_return result(true, true, true, "Selected wallpapers after System Settings escalation");
        }
        co_return result(true, false, true,
                         "Wallpaper selection still failed after System Settings escalation");
    }
    co_return result(true, false, false, "Wallpaper selection did not validate after refresh");
}

QCoro::Task<void> AerialManager::writeSelectionAndRefresh(const QMap<QString, QString>& requested)
{
    const QMap<QString, QString> selection = requested;
    wallpaperManager_.setWallpapersForDisplays(selection);
    lastWallpaperWriteDate_ = environment_.clock->now();
    AppLogger::info(QStringLiteral("Wallpaper state after selection write: ") +
                    wallpaperManager_.configurationSummary(selection));
    if (environment_.isAtLeast27()) {
        co_await restartWallpaperServices(true);
    } else {
        killProcess(agentName);
    }
    co_await sleep(selectionSettleMilliseconds);
}

bool AerialManager::isSystemSettingsRunning()
{
    return std::any_of(systemSettingsNames.cbegin(), systemSettingsNames.cend(),
                       [this](const QString& name) { return !processIdentifiers(name).isEmpty(); });
}

void AerialManager::terminateSystemSettings()
{
    bool found = false;
    for (const QString& name : systemSettingsNames) {
        QList<qint32> identifiers = processIdentifiers(name).values();
        std::sort(identifiers.begin(), identifiers.end());
        for (const qint32 pid : identifiers) {
            found = true;
            AppLogger::info(QStringLiteral("Terminating System Settings app pid=%1").arg(pid));
            try {
                const auto outcome = environment_.processes->signalProcesses(name, SIGTERM, {pid});
                if (outcome.signalled == 0 || !outcome.failures.isEmpty()) {
                    environment_.processes->signalProcesses(name, SIGKILL, {pid});
                }
            } catch (const Error& error) {
                AppLogger::warning(QStringLiteral("Could not terminate System Settings pid=%1: %2")
                                       .arg(pid)
                                       .arg(error.localizedDescription()));
            }
        }
    }
    if (!found) {
        AppLogger::info(QStringLiteral("System Settings not running; escalation skipped"));
    }
}

// ---- Reconciliation and repair

bool AerialManager::isRecentWrite() const
{
    // A write time in the future counts as recent too.
    return lastWallpaperWriteDate_ &&
           lastWallpaperWriteDate_->msecsTo(environment_.clock->now()) < recentWriteMilliseconds;
}

QString AerialManager::repairSignature(const QMap<QString, QString>& screenWallpapers,
                                       const QSet<QString>& knownVistrelIDs) const
{
    QStringList pairs;
    for (auto it = screenWallpapers.cbegin(); it != screenWallpapers.cend(); ++it) {
        pairs.append(it.key() + QLatin1Char('=') + it.value());
    }
    QStringList ids(knownVistrelIDs.cbegin(), knownVistrelIDs.cend());
    ids.sort();
    return QStringLiteral("%1|%2|%3")
        .arg(toString(mode_), pairs.join(QLatin1Char(';')), ids.join(QLatin1Char(';')));
}

bool AerialManager::registerRepairAttempt(const QMap<QString, QString>& screenWallpapers,
                                          const QSet<QString>& knownVistrelIDs)
{
    const QString signature = repairSignature(screenWallpapers, knownVistrelIDs);
    if (repairAttemptSignature_ != signature) {
        AppLogger::info(QStringLiteral("Wallpaper repair signature changed; resetting attempt counter"));
        repairAttemptSignature_ = signature;
        repairAttemptCount_ = 0;
    }
    if (repairAttemptCount_ < repairAttemptLimit) {
        ++repairAttemptCount_;
        AppLogger::info(QStringLiteral("Wallpaper repair attempt %1/%2 for signature: %3")
                            .arg(repairAttemptCount_)
                            .arg(repairAttemptLimit)
                            .arg(signature));
        return true;
    }
    AppLogger::warning(QStringLiteral("Wallpaper repair attempt limit reached for signature: ") + signature);
    return false;
}

QCoro::Task<AerialReconciliationResult> AerialManager::validateAndRepairUnlocked(
    const QList<CustomAerialDefinition>& requestedAerials, const QMap<QString, QString>& requestedSelection,
    AerialReconcileReason reason, bool playbackActive, bool lockScreenEnabled)
{
    const QList<CustomAerialDefinition> stagedAerials = requestedAerials;
    const QMap<QString, QString> screenWallpapers = requestedSelection;
    const QSet<QString> known = idsOf(stagedAerials);
    AppLogger::info(
        QStringLiteral("Wallpaper reconciliation start: reason=%1, mode=%2, playbackActive=%3, "
                       "lockScreenEnabled=%4, stagedCount=%5, selectedDisplays=%6, selected=%7, knownIDs=%8, "
                       "recentWrite=%9, ambiguousRetry=%10, repairAttempts=%11")
            .arg(toRaw(reason), toString(mode_), boolText(playbackActive), boolText(lockScreenEnabled))
            .arg(stagedAerials.size())
            .arg(screenWallpapers.size())
            .arg(selectionSummary(screenWallpapers), aerialIDListDescription(known),
                 boolText(isRecentWrite()), boolText(ambiguousRepairAttempted_))
            .arg(repairAttemptCount_));
    const auto outcome = [](bool staged, const char* message) {
        AerialReconciliationResult value;
        value.assetsChanged = staged;
        value.repaired = staged;
        value.message = QString::fromUtf8(message);
        return value;
    };
    const auto paused = [](const char* message) {
        AerialReconciliationResult value;
        value.pausedForUserIntent = true;
        value.message = QString::fromUtf8(message);
        return value;
    };
    if (!lockScreenEnabled) {
        co_return paused("Lock Screen Support disabled; reconciliation skipped");
    }
    if (screenWallpapers.isEmpty()) {
        if (!playbackActive) {
            co_return paused("Playback inactive; reconciliation skipped");
        }
        const bool staged = co_await stageCustomAerialsUnlocked(stagedAerials);
        co_return outcome(staged, "No desired wallpaper selection");
    }
    if (!playbackActive) {
        co_return paused("Playback inactive; reconciliation skipped");
    }
    const QString signature = repairSignature(screenWallpapers, known);
    if (wallpaperManager_.isConfiguredForAerials(screenWallpapers)) {
        const bool staged = co_await stageCustomAerialsUnlocked(stagedAerials);
        clearRepairState();
        shownSignature_ = signature;
        co_return outcome(staged, "Desired wallpaper state already valid");
    }
    const QSet<QString> validManifestIDs = currentManifestAerialIDs();
    const bool recent = isRecentWrite();
    const WallpaperExternalChangeClassification classification = WallpaperManager::classifyExternalChange(
        wallpaperManager_.configurationSnapshot(), screenWallpapers, known, validManifestIDs, true, true,
        recent, ambiguousRepairAttempted_, environment_.isAtLeast27());
    AppLogger::info(
        QStringLiteral("Wallpaper reconciliation classified: %1, validManifestIDs=%2, recentWrite=%3, "
                       "ambiguousRetry=%4")
            .arg(classification.description())
            .arg(validManifestIDs.size())
            .arg(boolText(isRecentWrite()), boolText(ambiguousRepairAttempted_)));
    if (classification.kind() == WallpaperExternalChangeClassification::Kind::expectedState) {
        const bool staged = co_await stageCustomAerialsUnlocked(stagedAerials);
        clearRepairState();
        shownSignature_ = signature;
        co_return outcome(staged, "Desired wallpaper state became valid during classification");
    }
    if (classification.kind() == WallpaperExternalChangeClassification::Kind::likelyUserIntent &&
        shownSignature_ == signature) {
        // The store showed this state and was changed away from it by what looks like the user: theirs.
        AppLogger::info(QStringLiteral("Keeping the wallpaper chosen outside Vistrel: ") +
                        classification.message());
        AerialReconciliationResult kept;
        kept.pausedForUserIntent = true;
        kept.message = QStringLiteral("Wallpaper changed outside Vistrel; keeping the user's choice: ") +
                       classification.message();
        co_return kept;
    }
    co_return co_await repairExternalWallpaperChange(stagedAerials, screenWallpapers, known, reason,
                                                     classification, classification.message());
}

QCoro::Task<AerialReconciliationResult> AerialManager::repairExternalWallpaperChange(
    const QList<CustomAerialDefinition>& requestedAerials, const QMap<QString, QString>& requestedSelection,
    const QSet<QString>& knownVistrelIDs, AerialReconcileReason reason,
    const WallpaperExternalChangeClassification& classification, const QString& detail)
{
    const QList<CustomAerialDefinition> stagedAerials = requestedAerials;
    const QMap<QString, QString> screenWallpapers = requestedSelection;
    const QString message = detail;
    const QString words =
        classification.kind() == WallpaperExternalChangeClassification::Kind::likelySystemRewrite
            ? QStringLiteral("likely system rewrite")
            : QStringLiteral("likely user change");
    if (!registerRepairAttempt(screenWallpapers, knownVistrelIDs)) {
        ambiguousRepairAttempted_ = false;
        AppLogger::warning(QStringLiteral("Wallpaper state changed repeatedly after repair; pausing "
                                          "reconciliation: classification=%1, reason=%2, detail=%3")
                               .arg(words, toRaw(reason), message));
        AerialReconciliationResult limit;
        limit.pausedForUserIntent = true;
        limit.message =
            QStringLiteral("Wallpaper state changed repeatedly after repair; pausing reconciliation");
        co_return limit;
    }
    AppLogger::info(QStringLiteral("Repairing external wallpaper change (%1, %2): %3")
                        .arg(words, toRaw(reason), message));
    ambiguousRepairAttempted_ = true;
    const bool staged = co_await stageCustomAerialsUnlocked(stagedAerials);
    const AerialReconciliationResult selected = co_await selectCustomAerialsUnlocked(screenWallpapers, true);
    AerialReconciliationResult result;
    result.assetsChanged = staged;
    result.selectionChanged = selected.selectionChanged;
    result.escalatedSystemSettings = selected.escalatedSystemSettings;
    if (wallpaperManager_.isConfiguredForAerials(screenWallpapers)) {
        clearRepairState();
        shownSignature_ = repairSignature(screenWallpapers, knownVistrelIDs);
        result.repaired = true;
        result.message = message;
        co_return result;
    }
    AppLogger::warning(
        QStringLiteral("Wallpaper repair did not validate after selection: selectionChanged=%1, "
                       "escalatedSystemSettings=%2, message=%3")
            .arg(boolText(selected.selectionChanged), boolText(selected.escalatedSystemSettings),
                 selected.message));
    result.message = message + QStringLiteral("; ") + selected.message;
    co_return result;
}

// ---- Service refresh

QCoro::Task<void> AerialManager::refreshServicesForStagedAssets()
{
    AppLogger::info(
        QStringLiteral("Starting service refresh for staged assets in %1 mode").arg(toString(mode_)));
    operationToken_.throwIfCancelled();
    if (mode_ == AerialSystemMode::legacy) {
        const DaemonClient* client = DaemonClient::shared();
        if (!client) {
            AppLogger::warning(QStringLiteral("DaemonClient not available for killing idleassetsd"));
            throw AerialError(AerialError::Kind::daemonUnavailable);
        }
        if (co_await client->killIdleassetsd()) {
            AppLogger::info(QStringLiteral("Successfully killed idleassetsd via daemon"));
        } else {
            AppLogger::warning(QStringLiteral("Failed to kill idleassetsd via daemon"));
        }
        for (qint64 step = 0; step < legacyRefreshSteps; ++step) {
            co_await sleep(refreshStepMilliseconds);
        }
        killProcess(agentName);
    } else {
        for (int step = 0; step < modernRefreshSteps; ++step) {
            co_await sleep(refreshStepMilliseconds);
        }
        if (environment_.isAtLeast27()) {
            co_await restartWallpaperServices(true);
        } else if (AerialFileSystem::exists(paths_.serviceRefreshMarkerPath)) {
            co_await restartWallpaperServices(false);
        } else {
            killProcess(agentName);
        }
    }
    AppLogger::info(QStringLiteral("Refreshed and observed services reload for staged assets in %1 mode")
                        .arg(toString(mode_)));
}

QCoro::Task<void> AerialManager::restartWallpaperServices(bool includingAerialsExtension)
{
    const QSet<qint32> extensionSet = processIdentifiers(extensionName);
    const QSet<qint32> agentSet = processIdentifiers(agentName);
    if (includingAerialsExtension) {
        killProcess(extensionName);
        co_await waitForProcessExit(extensionSet, extensionName, exitTimeoutMilliseconds);
    }
    killProcess(agentName);
    co_await waitForProcessExit(agentSet, agentName, exitTimeoutMilliseconds);
    QSet<qint32> extensionBaseline = extensionSet;
    if (includingAerialsExtension) {
        const QSet<qint32> restarted = processIdentifiers(extensionName);
        if (!restarted.isEmpty()) {
            extensionBaseline |= restarted;
            killProcess(extensionName);
            co_await waitForProcessExit(restarted, extensionName, exitTimeoutMilliseconds);
        }
    }
    if (!agentSet.isEmpty()) {
        co_await waitForProcessRelaunch(agentName, agentSet, relaunchTimeoutMilliseconds);
    }
    if (includingAerialsExtension && !extensionSet.isEmpty() && !agentSet.isEmpty()) {
        co_await waitForProcessRelaunch(extensionName, extensionBaseline, relaunchTimeoutMilliseconds);
    }
}

void AerialManager::killProcess(const QString& name)
{
    SystemProcesses::SignalOutcome outcome;
    try {
        outcome = environment_.processes->signalProcesses(name, SIGTERM);
    } catch (const Error& error) {
        if (environment_.isAtLeast27()) {
            throw;
        }
        AppLogger::warning(QStringLiteral("Could not signal %1: %2").arg(name, error.localizedDescription()));
        return;
    }
    if (!outcome.failures.isEmpty()) {
        const QString message = QStringLiteral("Could not terminate %1 (status 2)").arg(name);
        if (environment_.isAtLeast27()) {
            throw AerialError::invalidManifest(message);
        }
        AppLogger::warning(message + QStringLiteral("; preserving pre-macOS 27 behavior: ") +
                           outcome.failures.join(QStringLiteral("; ")));
        return;
    }
    AppLogger::info(QStringLiteral("Terminated or confirmed absent: %1 (status: %2)")
                        .arg(name)
                        .arg(outcome.signalled > 0 ? 0 : 1));
}

QSet<qint32> AerialManager::processIdentifiers(const QString& name)
{
    try {
        return environment_.processes->processIdentifiers(name);
    } catch (const Error& error) {
        AppLogger::warning(
            QStringLiteral("Could not inspect process %1: %2").arg(name, error.localizedDescription()));
        return {};
    }
}

QCoro::Task<void> AerialManager::waitForProcessExit(const QSet<qint32>& awaited, const QString& processName,
                                                    qint64 timeoutMilliseconds)
{
    const QSet<qint32> identifiers = awaited;
    const QString name = processName;
    if (identifiers.isEmpty()) {
        co_return;
    }
    Clock& clock = *environment_.clock;
    const qint64 deadline = clock.monotonicMilliseconds() + timeoutMilliseconds;
    while (true) {
        if (clock.monotonicMilliseconds() >= deadline) {
            // A process that ignored the request to end is ended for good, so the system can restart it.
            try {
                environment_.processes->signalProcesses(name, SIGKILL, identifiers);
            } catch (const Error&) {
            }
            throw AerialError::invalidManifest(
                QStringLiteral("%1 did not exit during the wallpaper service refresh").arg(name));
        }
        operationToken_.throwIfCancelled();
        if (!processIdentifiers(name).intersects(identifiers)) {
            co_return;
        }
        co_await sleep(exitPollMilliseconds);
    }
}

QCoro::Task<qint32> AerialManager::waitForProcessRelaunch(const QString& processName,
                                                          const QSet<qint32>& previous,
                                                          qint64 timeoutMilliseconds)
{
    const QString name = processName;
    const QSet<qint32> previousIdentifiers = previous;
    Clock& clock = *environment_.clock;
    const qint64 deadline = clock.monotonicMilliseconds() + timeoutMilliseconds;
    while (true) {
        if (clock.monotonicMilliseconds() >= deadline) {
            throw AerialError::invalidManifest(
                QStringLiteral("%1 did not relaunch after the wallpaper service refresh").arg(name));
        }
        operationToken_.throwIfCancelled();
        const QSet<qint32> fresh = processIdentifiers(name) - previousIdentifiers;
        if (!fresh.isEmpty()) {
            co_return *fresh.cbegin();
        }
        co_await sleep(relaunchPollMilliseconds);
    }
}
