#pragma once

#include <QString>

// Why the aerial manager is asked to bring the system wallpapers in line; written as its case name.
enum class AerialReconcileReason { playerStateChanged, fileChanged, settingsChanged };

inline QString toRaw(AerialReconcileReason reason)
{
    switch (reason) {
    case AerialReconcileReason::playerStateChanged:
        return QStringLiteral("playerStateChanged");
    case AerialReconcileReason::fileChanged:
        return QStringLiteral("fileChanged");
    case AerialReconcileReason::settingsChanged:
        return QStringLiteral("settingsChanged");
    }
    return {};
}
