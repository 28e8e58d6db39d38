#pragma once

#include "AerialManaging.h"

class AerialManager;

// The coordinator's hand-off to the aerial manager of one store.
class AerialManagerHandOff : public AerialManaging {
public:
    explicit AerialManagerHandOff(AerialManager& manager) : manager_(manager) {}

    AerialSystemMode mode() const override;
    QList<QUrl> monitoredWallpaperURLs() const override;
    QCoro::Task<AerialReconciliationResult> validateAndRepair(QList<CustomAerialDefinition> stagedAerials,
                                                              QMap<QString, QString> screenWallpapers,
                                                              AerialReconcileReason reason,
                                                              bool playbackActive, bool lockScreenEnabled,
                                                              const CancellationToken& cancellation) override;

    // The hand-off for the shared manager of a mode, made on first use.
    static AerialManagerHandOff& shared(AerialSystemMode mode);

private:
    AerialManager& manager_;
};
