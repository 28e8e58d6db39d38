#pragma once

#include <QString>
#include <optional>

// The daemon's registration as the daemon manager publishes it, coded as the case name.
enum class DaemonStatus { loading, notRegistered, insecure, requiresApproval, notFound, connected };

QString toRaw(DaemonStatus status);
// Nothing for any text that is not a case name.
std::optional<DaemonStatus> daemonStatusFromRaw(const QString& raw);
