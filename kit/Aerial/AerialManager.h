#pragma once

#include "AerialAsset.h"
#include "AerialCategory.h"
#include "AerialEnvironment.h"
#include "AerialOperationGate.h"
#include "AerialReconcileReason.h"
#include "AerialReconciliationResult.h"
#include "AerialSystemMode.h"
#include "CancellationToken.h"
#include "CustomAerialDefinition.h"
#include "ModernAerialFileInstaller.h"
#include "ModernAerialManifestEditor.h"
#include "StoreLock.h"
#include "WallpaperManager.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

// The entry point of the system wallpaper integration for one store layout: stages the playing vistrels
// as custom aerials in the system aerial store. Public operations run one at a time behind the gate and,
// across processes, under the store lock; members whose names end in "Unlocked" assume the caller holds
// both. Everything runs on the main thread; long file work runs on a worker thread and is awaited.
class AerialManager : public QObject {
    Q_OBJECT

public:
    explicit AerialManager(AerialSystemMode mode, AerialEnvironment environment = {},
                           QObject* parent = nullptr);

    static AerialManager& sharedLegacy();
    static AerialManager& sharedModern();
    // The modern store on systems 26 and later unless the legacy store is forced.
    static AerialSystemMode preferredMode(bool forceLegacyAerials, int systemMajorVersion);

    AerialSystemMode mode() const { return mode_; }
    const AerialEnvironment& environment() const { return environment_; }
    const AerialStorePaths& paths() const { return paths_; }
    WallpaperManager& wallpaperManager() { return wallpaperManager_; }

    struct ModernManifestContext {
        std::optional<QString> installedSource;
        QString bundledSource;
        ModernAerialManifestEditor::CatalogDecision decision;
        QByteArray baseData;
    };

    struct ModernManifestUpdate {
        QByteArray data;
        QString expectedSource;
        QString bundledSource;
        std::optional<QString> observedInstalledSource;
        std::optional<QByteArray> observedLocalData;
        bool shouldWriteSource = false;
        bool rebased = false;
        QSet<QString> previousVistrelIDs;
        QSet<QString> desiredVistrelIDs;
    };

    // Gated public operations. A selection maps display UUID text to aerial id.
    // Stages exactly these aerials, then selects them per display (an empty list resets "Index.plist");
    // true when staging changed the store or the selection was written.
    QCoro::Task<bool> setCustomAerials(const QList<CustomAerialDefinition>& definitions);
    // Stages exactly these aerials; true when the store changed or services were refreshed.
    QCoro::Task<bool> stageCustomAerials(const QList<CustomAerialDefinition>& requested);
    QCoro::Task<AerialReconciliationResult> selectCustomAerials(const QMap<QString, QString>& selection,
                                                                bool allowSystemSettingsEscalation);
    // Keeps the aerials staged and "Index.plist" showing them; repairs outside changes, at most twice
    // for one desired state. Once `cancellation` is cancelled the operation throws CancellationError at
    // the gate or at its next wait.
    QCoro::Task<AerialReconciliationResult>
    validateAndRepair(const QList<CustomAerialDefinition>& stagedAerials,
                      const QMap<QString, QString>& screenWallpapers, AerialReconcileReason reason,
                      bool playbackActive, bool lockScreenEnabled,
                      const CancellationToken& cancellation = CancellationToken());

    QCoro::Task<bool> setCustomAerialsUnlocked(const QList<CustomAerialDefinition>& requested);
    QCoro::Task<bool> stageCustomAerialsUnlocked(const QList<CustomAerialDefinition>& requested);

    QList<QUrl> wallpaperMonitorURLs() const;
    static QMap<QString, QString> screenWallpapers(const QList<CustomAerialDefinition>& definitions);
    static QString aerialSummary(const QList<CustomAerialDefinition>& definitions);

    // Product entries and store paths of this manager's layout.
    QString fileURLText(const QString& path) const;
    QString videoPath(const QString& id) const;
    QString thumbnailPath(const QString& id) const;
    AerialAsset makeProductAsset(qsizetype index, const CustomAerialDefinition& definition) const;
    AerialCategory makeProductCategory(const CustomAerialDefinition& first) const;

    // Staged checks (never throw).
    QSet<QString> currentManifestAerialIDs();
    bool areAerialAssetsStaged(const QList<CustomAerialDefinition>& definitions, const QString& manifestPath,
                               bool isModern);

    // Typed rewrite of a store manifest; returns the product assets it held before. The preparation reads,
    // rebuilds and checks the new manifest and writes nothing to the store; the write puts it in place.
    struct PreparedManifestUpdate {
        QString path;
        QByteArray data;
        QList<AerialAsset> previousProductAssets;
        QSet<QString> desiredIDs;
        qsizetype definitionCount = 0;
    };
    QList<AerialAsset> updateManifest(const QList<CustomAerialDefinition>& definitions, const QString& path);
    PreparedManifestUpdate prepareManifestUpdate(const QList<CustomAerialDefinition>& definitions,
                                                 const QString& path);
    void writeManifestUpdate(const PreparedManifestUpdate& prepared);

    // Modern staging.
    QCoro::Task<bool> stageCustomAerialsModernHardened(const QList<CustomAerialDefinition>& requested);
    QCoro::Task<bool> stageCustomAerialsModernCompatibility(const QList<CustomAerialDefinition>& requested);
    QList<ModernAerialFileInstaller::PreparedReplacement>
    prepareModernMediaReplacements(const QList<CustomAerialDefinition>& definitions);
    void writeServiceRefreshMarker(const QString& source);
    void clearServiceRefreshMarker();
    void cleanupModernAerialFiles(const QSet<QString>& ids);

    // Modern catalog update.
    std::optional<QString> currentAerialResourcePath() const;
    bool shouldUseHardenedModernStaging() const;
    ModernManifestContext makeModernManifestContext(const std::optional<QByteArray>& localData) const;
    AerialAsset makeModernAerialAsset(qsizetype index, const CustomAerialDefinition& definition) const;
    ModernManifestUpdate prepareModernManifestUpdate(const QList<CustomAerialDefinition>& definitions) const;
    void verifyModernCatalogUnchanged(const ModernManifestUpdate& update) const;
    void commitModernManifestUpdate(const ModernManifestUpdate& update) const;

    // Legacy staging: the system-wide store, opened to the daemon's group by the daemon.
    QCoro::Task<bool> stageCustomAerialsLegacy(const QList<CustomAerialDefinition>& requested);
    QString legacyStorePath() const;
    QString legacyDatabasePath() const;
    bool hasLegacyWritePermissions() const;
    // Owner root, the daemon's group, folders 775 and files 664 (special bits aside), and this process
    // in that group.
    bool isGroupWritable(const QString& path) const;
    QCoro::Task<bool> fixLegacyPermissionsViaDaemon();
    void cleanupLegacyAerialFiles(const QSet<QString>& ids);
    static QString fileSizeDescription(const QString& path);

    // Selection and reset of "Index.plist".
    QCoro::Task<AerialReconciliationResult>
    selectCustomAerialsUnlocked(const QMap<QString, QString>& selection, bool allowSystemSettingsEscalation);
    QCoro::Task<void> writeSelectionAndRefresh(const QMap<QString, QString>& selection);
    bool isSystemSettingsRunning();
    void terminateSystemSettings();
    static QString selectionSummary(const QMap<QString, QString>& selection);

    // Reconciliation and repair.
    QCoro::Task<AerialReconciliationResult>
    validateAndRepairUnlocked(const QList<CustomAerialDefinition>& stagedAerials,
                              const QMap<QString, QString>& screenWallpapers, AerialReconcileReason reason,
                              bool playbackActive, bool lockScreenEnabled);
    QCoro::Task<AerialReconciliationResult> repairExternalWallpaperChange(
        const QList<CustomAerialDefinition>& stagedAerials, const QMap<QString, QString>& screenWallpapers,
        const QSet<QString>& knownVistrelIDs, AerialReconcileReason reason,
        const WallpaperExternalChangeClassification& classification, const QString& message);
    bool registerRepairAttempt(const QMap<QString, QString>& screenWallpapers,
                               const QSet<QString>& knownVistrelIDs);
    QString repairSignature(const QMap<QString, QString>& screenWallpapers,
                            const QSet<QString>& knownVistrelIDs) const;
    bool isRecentWrite() const;

    // In-memory state, touched only under the gate.
    std::optional<QDateTime> lastWallpaperWriteDate() const { return lastWallpaperWriteDate_; }
    bool ambiguousRepairAttempted() const { return ambiguousRepairAttempted_; }
    std::optional<QString> repairAttemptSignature() const { return repairAttemptSignature_; }
    int repairAttemptCount() const { return repairAttemptCount_; }

    // Service refresh.
    QCoro::Task<void> refreshServicesForStagedAssets();
    QCoro::Task<void> restartWallpaperServices(bool includingAerialsExtension);
    void killProcess(const QString& name);
    QSet<qint32> processIdentifiers(const QString& name);
    QCoro::Task<void> waitForProcessExit(const QSet<qint32>& identifiers, const QString& name,
                                         qint64 timeoutMilliseconds);
    QCoro::Task<qint32> waitForProcessRelaunch(const QString& name, const QSet<qint32>& previousIdentifiers,
                                               qint64 timeoutMilliseconds);

private:
    // The gated entry: the gate, a check of the cancellation, then the cross-process store lock;
    // leaveGate() releases both.
    QCoro::Task<void> enterGate(const CancellationToken& cancellation);
    void leaveGate();
    // Runs `body` behind the gate; the body's captures must be values.
    template <typename T>
    QCoro::Task<T> gated(std::function<QCoro::Task<T>()> body,
                         const CancellationToken& cancellation = CancellationToken());
    void clearRepairState();
    // Removes the video and thumbnail of each id from the layout's store; unsafe ids are skipped.
    void removeStaleMedia(const QSet<QString>& ids, AerialSystemMode layout);
    void stageLegacyMedia(const CustomAerialDefinition& definition);
    QCoro::Task<void> sleep(qint64 milliseconds);
    static QCoro::Task<void> inBackground(const std::function<void()>& work);
    void installReplacements(QList<ModernAerialFileInstaller::PreparedReplacement>& replacements);
    bool extensionMetadataPresent() const;
    std::optional<QString> readSourceMarker() const;
    QString singleTrustedResourcePath() const;

    AerialSystemMode mode_;
    AerialEnvironment environment_;
    AerialStorePaths paths_;
    WallpaperManager wallpaperManager_;
    AerialOperationGate operationGate_;
    StoreLock storeLock_;              // held by the operation that holds the gate
    CancellationToken operationToken_; // the cancellation of the operation that holds the gate
    std::optional<QDateTime> lastWallpaperWriteDate_;
    bool ambiguousRepairAttempted_ = false;
    std::optional<QString> repairAttemptSignature_;
    int repairAttemptCount_ = 0;
    // The desired state (as its repair signature) that "Index.plist" was last seen showing; a change away
    // from it that looks like the user's is left alone until the desired state changes.
    std::optional<QString> shownSignature_;
};
