#include "AerialManagerHandOff.h"

#include "AerialManager.h"

AerialSystemMode AerialManagerHandOff::mode() const
{
    return manager_.mode();
}

QList<QUrl> AerialManagerHandOff::monitoredWallpaperURLs() const
{
    return manager_.wallpaperMonitorURLs();
}

QCoro::Task<AerialReconciliationResult>
AerialManagerHandOff::validateAndRepair(QList<CustomAerialDefinition> stagedAerials,
                                        QMap<QString, QString> screenWallpapers, AerialReconcileReason reason,
                                        bool playbackActive, bool lockScreenEnabled,
                                        const CancellationToken& cancellation)
{
    const CancellationToken token = cancellation;
    co_return co_await manager_.validateAndRepair(stagedAerials, screenWallpapers, reason, playbackActive,
                                                  lockScreenEnabled, token);
}

AerialManagerHandOff& AerialManagerHandOff::shared(AerialSystemMode mode)
{
    static AerialManagerHandOff legacy(AerialManager::sharedLegacy());
    static AerialManagerHandOff modern(AerialManager::sharedModern());
    return mode == AerialSystemMode::legacy ? legacy : modern;
}
