#pragma once

#include <QObject>

class DaemonManaging;

// The daemon coordinator as the player coordinator and the diagnostics read it: the daemon manager,
// which exists only where the privileged daemon is needed.
class DaemonCoordinating : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual DaemonManaging* daemonManager() const = 0;

signals:
    // Every assignment of the manager.
    void daemonManagerChanged(DaemonManaging* manager);
};
