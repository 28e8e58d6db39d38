#pragma once

#include "AerialManaging.h"

class AerialManager;

// The coordinator's hand-off over the aerial manager: stages the desired aerials, then makes each
// screen select its vistrel's aerial in the system wallpaper store.
class AerialManagerHandOff : public AerialManaging {
public:
    explicit AerialManagerHandOff(AerialManager& manager) : manager_(manager) {}

    AerialSystemMode mode() const override;
    QStringList monitoredWallpaperURLs() const override;
    QCoro::Task<AerialReconciliationResult>
    validateAndRepair(QList<CustomAerialDefinition> stagedAerials, QMap<QString, QString> screenWallpapers,
                      AerialReconcileReason reason, bool playbackActive, bool lockScreenEnabled) override;

    // The hand-off for the shared manager of a mode, made on first use.
    static AerialManagerHandOff& shared(AerialSystemMode mode);

private:
    AerialManager& manager_;
};
