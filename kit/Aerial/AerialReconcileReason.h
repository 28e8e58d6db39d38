#pragma once

#include <QString>
#include <optional>

// Why a reconciliation runs.
enum class AerialReconcileReason { playerStateChanged, fileChanged, settingsChanged };

QString toRaw(AerialReconcileReason reason);
std::optional<AerialReconcileReason> fromRaw(const QString& raw);
