#pragma once

#include "DaemonCoordinating.h"

// A daemon coordinator that never needs the daemon: on the per-user aerial store there is no manager.
class NoDaemonCoordinator : public DaemonCoordinating {
    Q_OBJECT
public:
    using DaemonCoordinating::DaemonCoordinating;

    DaemonManaging* daemonManager() const override { return nullptr; }
};
