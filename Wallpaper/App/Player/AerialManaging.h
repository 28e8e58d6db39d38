#pragma once

#include "AerialReconcileReason.h"
#include "AerialReconciliationResult.h"
#include "AerialSystemMode.h"
#include "CancellationToken.h"
#include "CustomAerialDefinition.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QUrl>

// The aerial manager as the player coordinator uses it.
class AerialManaging {
public:
    virtual ~AerialManaging() = default;

    virtual AerialSystemMode mode() const = 0;
    // Files and folders whose changes mean the system wallpaper may have been changed from outside.
    virtual QList<QUrl> monitoredWallpaperURLs() const = 0;
    // Brings the staged aerials and each screen's selection (screen UUID text → vistrel id) in line;
    // one operation at a time across all callers. Throws the errors of staging and selection, and
    // CancellationError when `cancellation` is cancelled by the time the operation's turn comes.
    virtual QCoro::Task<AerialReconciliationResult>
    validateAndRepair(QList<CustomAerialDefinition> stagedAerials, QMap<QString, QString> screenWallpapers,
                      AerialReconcileReason reason, bool playbackActive, bool lockScreenEnabled,
                      const CancellationToken& cancellation) = 0;
};
