#include "AerialReconcileReason.h"

QString toRaw(AerialReconcileReason reason)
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

std::optional<AerialReconcileReason> fromRaw(const QString& raw)
{
    for (const auto reason : {AerialReconcileReason::playerStateChanged, AerialReconcileReason::fileChanged,
                              AerialReconcileReason::settingsChanged}) {
        if (toRaw(reason) == raw) {
            return reason;
        }
    }
    return std::nullopt;
}
