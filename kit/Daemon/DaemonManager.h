#pragma once

#include "AppService.h"
#include "Clock.h"
#include "DaemonClient.h"
#include "DaemonManaging.h"

#include <QObject>
#include <coroutine>
#include <memory>
#include <optional>

// Registers the daemon with systemd, publishes whether it is registered, approved and answering,
// and repairs a broken registration by unregistering and registering again. Lives on the main thread.
class DaemonManager : public QObject, public DaemonManaging {
    Q_OBJECT

public:
    // The daemon named `identifier` ("com.norvane.VistrelDaemon" when none is given), registered from
    // the property list of that name with ".plist" in the running bundle.
    explicit DaemonManager(const std::optional<QString>& identifier = std::nullopt);
    // The same with the service and clock given, for tests.
    DaemonManager(const QString& identifier, std::unique_ptr<AppService> service, Clock& clock);
    ~DaemonManager() override;

    // The manager created last, or null.
    static DaemonManager* shared();

    QString daemonIdentifier() const { return daemonIdentifier_; }

    DaemonStatus status() const override { return status_; }
    QMetaObject::Connection subscribeStatus(QObject* context,
                                            std::function<void(DaemonStatus)> receiver) override;
    std::shared_ptr<DaemonInstallTask> reinstall() override;
    QCoro::Task<> updateStatus() override;
    QCoro::Task<> uninstall() override;
    QCoro::Task<bool> fixLegacyFilePermissions() override;
    QCoro::Task<bool> killIdleassetsd() override;

    QCoro::Task<> registerService();
    QCoro::Task<> unregisterService();

signals:
    // Every assignment of the status, also of an unchanged value.
    void statusAssigned(DaemonStatus status);

private:
    QCoro::Task<> start();
    QCoro::Task<> runReinstall(std::shared_ptr<DaemonInstallTask> task);
    void assignStatus(DaemonStatus status);

    DaemonStatus status_ = DaemonStatus::loading;
    QString daemonIdentifier_;
    std::unique_ptr<AppService> service_;
    Clock& clock_;
    std::unique_ptr<DaemonClient> client_;
    std::shared_ptr<DaemonInstallTask> installTask_;
    // The reinstall run while it waits between unregistering and registering again.
    std::coroutine_handle<> sleepingReinstall_;
};
