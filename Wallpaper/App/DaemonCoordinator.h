#pragma once

#include "Clock.h"
#include "DaemonManaging.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QVersionNumber>
#include <functional>
#include <memory>

class Preferences;

// Decides once, at launch, whether the privileged daemon is needed (the legacy aerial store: a
// system before 26, or "forceLegacyAerials"). When it is, it creates the daemon manager, mirrors
// whether the daemon is connected into the shared "daemonConnected" setting for the main application,
// and polls the manager every 3 seconds while the daemon is not connected. Lives on the main thread.
class DaemonCoordinator : public QObject {
    Q_OBJECT

public:
    using ManagerFactory = std::function<std::shared_ptr<DaemonManaging>()>;

    // Over the shared suite, with a daemon manager for the default daemon.
    static DaemonCoordinator& shared();

    // `suite` holds the shared settings; `systemVersion` is the system the aerial store belongs to;
    // `makeManager` creates the daemon manager (null or an exception when it cannot); polling waits on
    // `clock`.
    DaemonCoordinator(Preferences& suite, QVersionNumber systemVersion, ManagerFactory makeManager,
                      Clock& clock, QObject* parent = nullptr);
    ~DaemonCoordinator() override;

    // The manager once created, else null.
    DaemonManaging* daemonManager() const { return daemonManager_.get(); }

    void start();
    void initializeDaemon();
    void logCurrentState();
    // Replaces any earlier polling.
    void startStatusPolling();
    void stopStatusPolling();
    bool shouldInitializeDaemon();

signals:
    // Every assignment of daemonManager.
    void daemonManagerChanged(DaemonManaging* manager);

private:
    class PollingTask;

    void setupObservers();
    void handleStatus(DaemonStatus status);
    // Stores "daemonConnected"; a store that cannot be written (a full disk) is logged and leaves the
    // agent running.
    void storeConnected(bool connected);
    QCoro::Task<> updateInitialStatus(std::shared_ptr<DaemonManaging> manager);

    Preferences& suite_;
    QVersionNumber systemVersion_;
    ManagerFactory makeManager_;
    Clock& clock_;
    std::shared_ptr<DaemonManaging> daemonManager_;
    QList<QMetaObject::Connection> cancellables_;
    std::shared_ptr<PollingTask> statusPollingTask_;
};
