#include "AerialManagerHandOff.h"

#include "AerialIdentifiers.h"
#include "AerialManager.h"

AerialSystemMode AerialManagerHandOff::mode() const
{
    return manager_.mode();
}

QStringList AerialManagerHandOff::monitoredWallpaperURLs() const
{
    QStringList paths;
    for (const QUrl& url : manager_.wallpaperMonitorURLs()) {
        paths << url.toLocalFile();
    }
    return paths;
}

QCoro::Task<AerialReconciliationResult>
AerialManagerHandOff::validateAndRepair(QList<CustomAerialDefinition> stagedAerials,
                                        QMap<QString, QString> screenWallpapers, AerialReconcileReason,
                                        bool playbackActive, bool lockScreenEnabled)
{
    AerialReconciliationResult result;
    if (!lockScreenEnabled || !playbackActive) {
        result.pausedForUserIntent = true;
        result.message = !lockScreenEnabled
                             ? QStringLiteral("Lock Screen Support disabled; reconciliation skipped")
                             : QStringLiteral("Playback inactive; reconciliation skipped");
        co_return result;
    }
    result.assetsChanged = co_await manager_.stageCustomAerials(stagedAerials);
    QMap<QString, QString> selection;
    for (auto it = screenWallpapers.cbegin(); it != screenWallpapers.cend(); ++it) {
        selection.insert(it.key(), customAerialShotID(it.value()));
    }
    if (!selection.isEmpty()) {
        manager_.wallpaperManager().setWallpapersForDisplays(selection);
        result.selectionChanged = true;
    }
    result.message =
        QStringLiteral("Staged %1 aerials for %2 displays").arg(stagedAerials.size()).arg(selection.size());
    co_return result;
}

AerialManagerHandOff& AerialManagerHandOff::shared(AerialSystemMode mode)
{
    static AerialManagerHandOff legacy(AerialManager::sharedLegacy());
    static AerialManagerHandOff modern(AerialManager::sharedModern());
    return mode == AerialSystemMode::legacy ? legacy : modern;
}
