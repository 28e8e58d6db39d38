#pragma once

#include <QString>

// What one reconciliation of the aerial manager changed.
struct AerialReconciliationResult {
    bool assetsChanged = false;
    bool selectionChanged = false;
    bool repaired = false;
    bool pausedForUserIntent = false;
    bool escalatedSystemSettings = false;
    QString message;

    bool operator==(const AerialReconciliationResult&) const = default;
};
