#pragma once

#include "IpcRoute.h"

#include <QString>

// The daemon's routes, shared by the daemon and its clients. Each is created on first use and kept
// for the life of the process.
namespace Routes {

// An echo that proves the daemon is installed and reachable.
const IpcRoute<QString, QString>& ping();
// Hands the legacy aerial store to root and the store group, so members can stage files in it.
const IpcRoute<IpcNone, bool>& fixLegacyFilePermissions();
// Ends the aerial asset service so that it reads the edited store again.
const IpcRoute<IpcNone, bool>& killIdleassetsd();

} // namespace Routes
