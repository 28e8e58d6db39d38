#pragma once

#include <QString>

// What a selection or reconciliation run did; the caller only logs it.
struct AerialReconciliationResult {
    bool assetsChanged = false;
    bool selectionChanged = false;
    bool repaired = false;
    bool pausedForUserIntent = false;
    bool escalatedSystemSettings = false;
    QString message;

    bool operator==(const AerialReconciliationResult&) const = default;
};
