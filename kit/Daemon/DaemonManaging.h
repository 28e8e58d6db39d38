#pragma once

#include "DaemonInstallTask.h"
#include "DaemonStatus.h"

#include <QCoroTask>
#include <QMetaObject>
#include <functional>
#include <memory>

class QObject;

// How the wallpaper client holds the daemon manager.
class DaemonManaging {
public:
    virtual ~DaemonManaging() = default;

    virtual DaemonStatus status() const = 0;
    // statusPublisher: calls `receiver` at once with the current status, then with every assignment
    // (also of an unchanged value), until `context` is destroyed or the connection is cut.
    virtual QMetaObject::Connection subscribeStatus(QObject* context,
                                                    std::function<void(DaemonStatus)> receiver) = 0;
    // Starts the repair, or joins the one that runs.
    virtual std::shared_ptr<DaemonInstallTask> reinstall() = 0;
    // Reads the registration and pings the daemon; never fails.
    virtual QCoro::Task<> updateStatus() = 0;
    virtual QCoro::Task<> uninstall() = 0;
    virtual QCoro::Task<bool> fixLegacyFilePermissions() = 0;
    virtual QCoro::Task<bool> killIdleassetsd() = 0;
};
