#pragma once

#include "DaemonCoordinating.h"

class DaemonCoordinator;

// The player coordinator's and the diagnostics' view of the daemon coordinator.
class DaemonCoordinatorAdapter : public DaemonCoordinating {
    Q_OBJECT
public:
    explicit DaemonCoordinatorAdapter(DaemonCoordinator& coordinator, QObject* parent = nullptr);

    DaemonManaging* daemonManager() const override;

private:
    DaemonCoordinator& coordinator_;
};
